// The field reader: delimiters, line ends of every kind, the length limit and its
// buffer rule, and the overflow-free number conversions.
#include "setup/FieldReader.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/Files.h"
#include "support/TempRoot.h"

namespace pxterm {
namespace {

// Outcome of one ReadField call: its return code and the text it left in the buffer. The tables
// below write the codes as bare numbers: 1 after a comma, 2 after a line end, 0 when the reading
// ends.
struct Field {
  int result;
  std::string text;
  bool operator==(const Field& other) const { return result == other.result && text == other.text; }
};

// Lets gtest print a failed comparison as codes and texts.
std::ostream& operator<<(std::ostream& out, const Field& field) {
  return out << "{" << field.result << ", \"" << field.text << "\"}";
}

// Reads fields until one ends with 0 (that one included), with canary bytes
// behind a buffer of exactly max bytes.
std::vector<Field> ReadAllFields(File& file, int max) {
  std::vector<Field> fields;
  // The cap of 100 calls turns a reader that never returns 0 into a failed comparison instead of
  // an endless loop.
  for (int guard = 0; guard < 100; ++guard) {
    // With max 4, indexes 0 to 3 may be written and 4 to 11 must still hold '#' afterwards.
    std::vector<char> buffer(max + 8, '#');
    int result = ReadField(buffer.data(), file, max);
    for (int i = max; i < max + 8; ++i) EXPECT_EQ(buffer[i], '#') << "written past the buffer";
    // The copy stops at the first zero byte, so ReadField has to terminate even an empty or cut
    // field.
    fields.push_back({result, std::string(buffer.data())});
    if (result == FieldEndOfFile) break;
  }
  return fields;
}

TEST(FieldReaderTest, DelimitsFieldsAndLines) {
  struct Case {
    const char* name;
    std::string bytes;
    int max;
    std::vector<Field> expected;
  } cases[] = {
      {"CR LF lines", "ab,cd\r\nef\r\n", 10, {{1, "ab"}, {2, "cd"}, {2, "ef"}, {0, ""}}},
      {"LF-only lines lose nothing", "ab\ncd\nef\n", 10, {{2, "ab"}, {2, "cd"}, {2, "ef"}, {0, ""}}},
      {"lone CR lines", "ab\rcd\r", 10, {{2, "ab"}, {2, "cd"}, {0, ""}}},
      {"CR CR is an empty line", "a\r\rb\r\n", 10, {{2, "a"}, {2, ""}, {2, "b"}, {0, ""}}},
      {"LF CR lines", "a\n\rb\n\r", 10, {{2, "a"}, {2, "b"}, {0, ""}}},
      {"LF LF is an empty line", "a\n\nb\n", 10, {{2, "a"}, {2, ""}, {2, "b"}, {0, ""}}},
      {"CR LF CR LF is two lines", "a\r\n\r\nb\r\n", 10, {{2, "a"}, {2, ""}, {2, "b"}, {0, ""}}},
      {"empty fields", ",,x,\r\n", 10, {{1, ""}, {1, ""}, {1, "x"}, {2, ""}, {0, ""}}},
      {"spaces stay", " a , b\r\n", 10, {{1, " a "}, {2, " b"}, {0, ""}}},
      {"last field without line end", "x,yz", 10, {{1, "x"}, {0, "yz"}}},
      {"max - 1 characters fit", "abc,d\r\n", 4, {{1, "abc"}, {2, "d"}, {0, ""}}},
      {"max characters end the reading", "abcd,e\r\n", 4, {{0, "abc"}}},
      {"far too long", "abcdefghij,e", 4, {{0, "abc"}}},
      {"max 1 holds only empty fields", ",a,", 1, {{1, ""}, {0, ""}}},
      {"empty file", "", 5, {{0, ""}}},
      {"binary bytes are data", std::string("\xff\x01\x7f,", 4), 5, {{1, "\xff\x01\x7f"}}},
  };
  for (const Case& c : cases) {
    std::vector<Field> expected = c.expected;
    // Only the binary case needs this: its bytes end right after a comma, so one more call finds
    // an empty field at the end of the file.
    if (expected.back().result != FieldEndOfFile) expected.push_back({0, ""});
    testing::TempRoot temp;
    temp.Write("f.txt", c.bytes);
    File onDisk = File::OpenReadPath(temp.Path("f.txt").string());
    EXPECT_EQ(ReadAllFields(onDisk, c.max), expected) << c.name;
    // The same bytes in memory, as the fuzz targets give them to the loaders.
    File inMemory = File::OverMemory(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(ReadAllFields(inMemory, c.max), expected) << c.name << " (from memory)";
  }
}

TEST(FieldReaderTest, CrLfLeavesTheFileAtTheNextLine) {
  testing::TempRoot temp;
  temp.Write("f.txt", "a\r\nXY");
  File file = File::OpenReadPath(temp.Path("f.txt").string());
  char buffer[8];
  EXPECT_EQ(ReadField(buffer, file, 8), FieldEndLine);
  // The LF must be consumed together with the CR. If it stayed behind, this byte would be '\n' and
  // not the start of the next line.
  EXPECT_EQ(file.ReadByte(), 'X');
}

TEST(FieldReaderTest, ClosedFileIsEndOfFile) {
  // A default File has nothing open. The buffer starts as 'x' so that the zero checked below must
  // come from ReadField.
  File none;
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(ReadField(buffer, none, 4), FieldEndOfFile);
  EXPECT_EQ(buffer[0], '\0');
}

// Each text goes through both conversions, which stop at the first character that is no digit of
// their base: "12abc" is 12 in decimal but 0x12abc in hex. A text without digits gives 0.
// "80000000" fits as a decimal, but as hex it is one above INT32_MAX and is clamped, while
// "-80000000" is exactly INT32_MIN.
TEST(FieldReaderTest, NumberConversionsSaturate) {
  struct Case {
    const char* text;
    std::int32_t decimal;
    std::int32_t hex;
  } cases[] = {
      {"", 0, 0},
      {"0", 0, 0},
      {"12", 12, 0x12},
      {"-5", -5, -5},
      {"+7", 7, 7},
      {"  42", 42, 0x42},
      {"12abc", 12, 0x12abc},
      {"abc", 0, 0xabc},
      {"zz", 0, 0},
      {"-", 0, 0},
      {"1 2", 1, 1},
      {"0x1F", 0, 0x1F},
      {"-0Xa", 0, -10},
      {"0x", 0, 0},
      {"0xg", 0, 0},
      {"2147483647", INT32_MAX, INT32_MAX},
      {"2147483648", INT32_MAX, INT32_MAX},
      {"-2147483648", INT32_MIN, INT32_MIN},
      {"-2147483649", INT32_MIN, INT32_MIN},
      {"99999999999999999999999", INT32_MAX, INT32_MAX},
      {"7fffffff", 7, INT32_MAX},
      {"80000000", 80000000, INT32_MAX},
      {"-80000000", -80000000, INT32_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseDecimal(c.text), c.decimal) << '"' << c.text << '"';
    EXPECT_EQ(ParseHex(c.text), c.hex) << '"' << c.text << '"';
  }
  // A null text counts as 0, like an empty one.
  EXPECT_EQ(ParseDecimal(nullptr), 0);
}

TEST(FieldReaderTest, DataFileIsInTheDataFolder) {
  EXPECT_EQ(DataFile("eiavals.txt"), "\\HARD DISK\\PXTERM\\eiavals.txt");
}

}  // namespace
}  // namespace pxterm
