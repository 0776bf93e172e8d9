"""The interactive examples of docs/python.md, run in the source folder as shown."""

import doctest
import pathlib

SOURCE = pathlib.Path(__file__).resolve().parents[2]


def test_the_documented_examples_print_what_they_show(monkeypatch):
    monkeypatch.chdir(SOURCE)
    failed, attempted = doctest.testfile(str(SOURCE / "docs/python.md"), module_relative=False,
                                         optionflags=doctest.ELLIPSIS)
    assert attempted > 20 and failed == 0
