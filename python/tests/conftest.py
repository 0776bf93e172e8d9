import atexit
import os
import shutil
import sys
import tempfile

from hypothesis import configuration, settings

sys.path.insert(0, os.path.dirname(__file__))
# No example database and hypothesis's caches in a folder of the run's own: a run leaves no
# files behind, wherever it runs from.
settings.register_profile("vek", database=None)
settings.load_profile("vek")
scratch = tempfile.mkdtemp(prefix="pfh-hypothesis-")
atexit.register(shutil.rmtree, scratch, ignore_errors=True)
configuration.set_hypothesis_home_dir(scratch)
