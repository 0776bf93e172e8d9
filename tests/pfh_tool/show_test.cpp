/*
 * Checks pfh show, as JSON and as text, mostly against what vek -h prints for the same file. The
 * JSON is turned back into vek's lines item by item: reportedValue picks the form by the kind of
 * value, with bytesOfHex restoring texts that JSON cannot hold and hexOf writing numbers. The
 * comparison thus needs no stored listing, but the tables in reportedValue must cover the integer
 * items of the fixture. The other tests check lengths and checksums, carry a text that is not
 * UTF-8 through edit and back, and name files that cannot be shown.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "pfh_tool/run_pfh.h"
#include "pfh_tool/sound_file.h"

namespace {

using nlohmann::json;

const Bytes SHOWN_BODY = bytesOf("73 de N0CALL\r\n");

// Items of every kind of value, a value of the wrong length, one outside the catalogue, texts
// with blanks at their ends, UTF-8 and bytes that are not UTF-8.
const std::vector<Bytes> SHOWN_ITEMS = {
    intItem(1, 0x1234, 4),
    textItem(2, "        "),
    intItem(5, 0x28000000, 4),
    intItem(6, 0, 4),
    item(7, {2}),
    intItem(8, 0xFF, 1),
    item(0x0C, {0x01, 0x02}),
    textItem(16, "N0CALL"),
    item(18, {1, 2, 3}),
    intItem(24, 3, 2),
    item(25, {1}),
    textItem(34, "Caf\xC3\xA9 news "),
    item(35, {'A', 0xFF, 'B', 0xC3}),
    item(0x0123, {}),
};

// The newline that ends the text adds no empty line, so a count of 1 means a single line of
// output.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    lines.push_back(line);
  }
  return lines;
}

// Two digits make a byte, so "41ff" gives 'A' and 0xFF. An odd last digit is ignored, and stoi
// throws on a pair that does not start as a number.
std::string bytesOfHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t at = 0; at + 1 < hex.size(); at += 2) {
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16)));
  }
  return bytes;
}

// The width is a minimum: 0x0C in two digits is "0c", while 0x0123 in two digits is still "123".
std::string hexOf(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*x", digits, value);
  return text;
}

// What vek's report shows for an item of pfh's JSON, worked out from the JSON alone.
std::string reportedValue(const json& entry) {
  // A text with hex beside it was not valid UTF-8 and its value holds replacement characters, so
  // the bytes vek prints have to come from the hex.
  if (entry.contains("value") && entry["value"].is_string()) {
    std::string text =
        entry.contains("hex") ? bytesOfHex(entry["hex"]) : entry["value"].get<std::string>();
    // Quotes make blanks at either end visible, as in "Café news ". An empty text gets none, and
    // testing for it first keeps front and back from being called on it.
    bool quoted = !text.empty() && (text.front() == ' ' || text.back() == ' ');
    return quoted ? "\"" + text + "\"" : text;
  }
  // Hex without a text is a value shown raw. Item 0x0123 with no bytes gives "id=0x123 len=0
  // val=0x".
  if (entry.contains("hex")) {
    std::string hex = entry["hex"];
    return "id=0x" + hexOf(entry["number"], 2) + " len=" + std::to_string(hex.size() / 2) +
           " val=0x" + hex;
  }
  const json& value = entry["value"];
  // An object is a time, given both as seconds and as a UTC text, which is null for a time that
  // was not set.
  if (value.is_object()) {
    if (value["utc"].is_null()) {
      return "not initialized";
    }
    std::time_t seconds = value["seconds"];
    std::tm utc{};
    // UTC rather than local time, so the result does not depend on the machine's time zone:
    // 0x28000000 seconds give "Mon Apr 08 05:30:40 1991".
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &utc);
    // The JSON's two forms of the time are checked against each other here, since vek's report can
    // confirm only one of them.
    EXPECT_EQ(value["utc"], [&] {
      char iso[32];
      std::strftime(iso, sizeof iso, "%Y-%m-%dT%H:%M:%SZ", &utc);
      return std::string(iso);
    }());
    return text;
  }
  // Holds only the values the fixture uses; at throws for another one, so a new value there needs
  // an entry here.
  const std::map<std::string, std::map<unsigned, std::string>> named = {
      {"SEU-flag", {{2, "uncorrectable Single Event Upsets occurred"}}},
      {"Compression-type", {{1, "compressed using PKARC"}}},
  };
  unsigned number = value;
  if (auto kind = named.find(entry["name"]); kind != named.end()) {
    return kind->second.at(number);
  }
  // The widths of the fixture's integer items, two digits a byte.
  const std::map<std::string, int> digits = {{"File-number", 8},     {"File-size", 8},
                                             {"File-type", 2},       {"Body-checksum", 4},
                                             {"Header-checksum", 4}, {"Body-offset", 4}};
  // The File-number 0x1234 has eight digits and gives "0x00001234 4660".
  return "0x" + hexOf(number, digits.at(entry["name"])) + " " + std::to_string(number);
}

TEST(PfhShow, JsonHoldsWhatVeksReportShowsItemByItem) {
  TempDir folder;
  Bytes file = soundFile(SHOWN_ITEMS, SHOWN_BODY);
  folder.write("f", file);
  VekRun report = runVek({"-h", "f"}, {.workingDirectory = folder.path()});
  ASSERT_EQ(report.status, 0);
  ASSERT_EQ(report.err, "");
  VekRun shown = runPfh({"show", "--json", "f"}, {.workingDirectory = folder.path()});
  ASSERT_EQ(shown.status, 0);
  EXPECT_EQ(shown.err, "");
  ASSERT_EQ(linesOf(shown.out).size(), 1U) << shown.out;
  json object = json::parse(shown.out);

  std::vector<std::string> reported = linesOf(report.out);
  const json& items = object["items"];
  // Stops the test on a difference, because the loop uses one index for both lists.
  ASSERT_EQ(items.size(), reported.size());
  for (std::size_t index = 0; index < items.size(); ++index) {
    const json& entry = items[index];
    EXPECT_EQ(reported[index], std::string(entry["name"]) + ": " + reportedValue(entry))
        << entry.dump();
  }
  // Index 11 is the Title of SHOWN_ITEMS, whose items come first in the header. Valid UTF-8 goes
  // out as it is, with no hex.
  EXPECT_EQ(items[11]["value"], "Caf\xC3\xA9 news ");
  EXPECT_FALSE(items[11].contains("hex"));
  // 0xFF cannot occur in UTF-8 and 0xC3 lacks the byte that should follow it, so each becomes
  // U+FFFD while the hex keeps all four bytes.
  EXPECT_EQ(items[12], json::parse(R"({"number":35,"name":"Keywords",
      "value":"A\ufffdB\ufffd","hex":"41ff42c3"})"));

  std::size_t bodyLength = SHOWN_BODY.size();
  std::size_t headerLength = file.size() - bodyLength;
  EXPECT_EQ(object["file"], "f");
  EXPECT_EQ(object["headerLength"], headerLength);
  EXPECT_EQ(object["wholeHeader"], true);
  EXPECT_EQ(object["bodyLength"], bodyLength);
  EXPECT_EQ(
      object["bodyChecksum"],
      json({{"expected", sum16(SHOWN_BODY)}, {"computed", sum16(SHOWN_BODY)}, {"passes", true}}));
  EXPECT_EQ(object["headerChecksum"]["passes"], true);
  EXPECT_EQ(object["headerChecksum"]["expected"], object["headerChecksum"]["computed"]);
}

TEST(PfhShow, PrintsTheReportsItemsThenLengthsAndChecksums) {
  TempDir folder;
  Bytes file = soundFile({textItem(34, "Title")}, SHOWN_BODY, {.bodySumOff = 1});
  folder.write("f", file);
  VekRun report = runVek({"-h", "f"}, {.workingDirectory = folder.path()});
  VekRun shown = runPfh({"show", "f"}, {.workingDirectory = folder.path()});
  std::size_t headerLength = file.size() - SHOWN_BODY.size();
  // The header ends with the two bytes of its checksum, low byte first, and a terminator of three
  // bytes, which puts them 5 and 4 before the end.
  unsigned headerSum = file[headerLength - 5] | (file[headerLength - 4] << 8);
  // "Expected" is what the header claims and "computed" what the bytes add up to. With bodySumOff
  // at 1 the claim is one too high, while the header's own checksum covers that wrong claim and
  // passes.
  EXPECT_EQ(shown.out, report.out + "\nHeader length: " + std::to_string(headerLength) +
                           "\nBody length: " + std::to_string(SHOWN_BODY.size()) +
                           "\nHeader checksum: computed " + hexOf(headerSum, 4) + ", expected " +
                           hexOf(headerSum, 4) + ", passes\nBody checksum: computed " +
                           hexOf(sum16(SHOWN_BODY), 4) + ", expected " +
                           hexOf(sum16(SHOWN_BODY) + 1, 4) + ", fails\n");
  EXPECT_EQ(shown.err,
            "pfh show: Warning: f: body checksum error (" + hexOf(sum16(SHOWN_BODY), 4) + ")\n");
  EXPECT_EQ(shown.status, 3);
}

TEST(PfhShow, ATextThatIsNotUtf8ComesBackWholeFromItsHex) {
  TempDir folder;
  // Two stray bytes, then "OK", then the three-byte form of the surrogate U+D800, which UTF-8
  // forbids. Each bad byte is replaced by itself, which makes two and three replacement
  // characters.
  const std::string title = "\x80\xFFOK\xED\xA0\x80";
  folder.write("f", soundFile({textItem(34, title)}, SHOWN_BODY));
  folder.write("g", soundFile({textItem(34, "plain")}, SHOWN_BODY));
  json first =
      json::parse(runPfh({"show", "--json", "f"}, {.workingDirectory = folder.path()}).out);
  EXPECT_EQ(first["items"][0]["value"], "\ufffd\ufffdOK\ufffd\ufffd\ufffd");
  std::string back = bytesOfHex(first["items"][0]["hex"]);
  EXPECT_EQ(back, title);

  VekRun edit =
      runPfh({"edit", "--set", "Title=" + back, "g"}, {.workingDirectory = folder.path()});
  EXPECT_EQ(edit.status, 0) << edit.err;
  json second =
      json::parse(runPfh({"show", "--json", "g"}, {.workingDirectory = folder.path()}).out);
  // Compares the whole item, hex included, so the bytes must have survived the way through the
  // JSON and the command line.
  EXPECT_EQ(second["items"][0], first["items"][0]);
}

struct Unshown {
  std::string name;
  std::string message;
  int status;
};

TEST(PfhShow, AFileWithoutAHeaderOrThatCannotBeReadIsReportedAndGivesItsStatus) {
  TempDir folder;
  folder.write("text", SHOWN_BODY);
  folder.write("good", soundFile({}, SHOWN_BODY));
  VekRun run =
      runPfh({"show", "--json", "good", "text", "missing"}, {.workingDirectory = folder.path()});
  EXPECT_EQ(
      run.err,
      messagesOf("show", "text: no Pacsat File Header\nmissing: No such file or directory\n"));
  // Each file gives one line in the order of the arguments, a failed one too, so that line n
  // belongs to argument n.
  std::vector<std::string> lines = linesOf(run.out);
  ASSERT_EQ(lines.size(), 3U) << run.out;
  EXPECT_EQ(lines[1],
            R"({"kind":"error","schema":1,"file":"text","error":"no Pacsat File Header"})");
  EXPECT_EQ(lines[2],
            R"({"kind":"error","schema":1,"file":"missing","error":"No such file or directory"})");
  EXPECT_EQ(run.status, 3);
}

} // namespace
