// The --json output: one object with the page, cursor, modes, character sets,
// tab stops, parameters and the calls the session made. Row strings are 80
// characters, one per used column.
#include <cstdio>

#include "StateWriters.h"

namespace pxterm {
namespace {

// Builds an object key by key; the caller supplies values already in JSON form.
class JsonObject {
 public:
  // The key goes in unescaped, so it must hold no quote, backslash or control character. A text
  // value has to pass through JsonString first.
  void Add(const char* key, const std::string& value) {
    // An empty out_ marks the first key, which also writes the opening brace. Close adds just the
    // ending, so at least one Add must come before it.
    out_ += out_.empty() ? "{" : ",";
    out_ += "\n  \"";
    out_ += key;
    out_ += "\": ";
    out_ += value;
  }
  void Add(const char* key, int value) { Add(key, std::to_string(value)); }
  // A separate name is needed because a bool given to Add would pick the int overload and print 1
  // or 0 instead of true or false.
  void AddBool(const char* key, int value) { Add(key, std::string(value ? "true" : "false")); }
  std::string Close() const { return out_ + "\n}\n"; }

 private:
  std::string out_;
};

// The JSON word for a mode. The overload below gives a digit for a cell string; the argument's
// type decides between them, and an int or a bool lands here.
std::string Flag(int value) { return value ? "true" : "false"; }

std::string RowCol(int row, int col) {
  return "{\"row\": " + std::to_string(row) + ", \"col\": " + std::to_string(col) + "}";
}

// Squeezes a colour code into one character so that each column keeps its place in the row string.
// With base 30, code 31 gives '1', 39 gives '9', 0 gives '-' and 40 gives '?'.
char CodeDigit(int code, int base) {
  if (code == 0) return '-';
  if (code >= base && code <= base + 9) return static_cast<char>('0' + code - base);
  return '?';  // not a code the emulator stores; shown so a test notices
}

// One character of a cell for a per-row string.
using CellShow = char (*)(const Session&, int line, int column);

char Flag(std::uint8_t value) { return value ? '1' : '0'; }
const CellAttributes& Attr(const Session& s, int line, int column) {
  return s.CellAt(line, column).attributes;
}

// A cell holding 0 shows as a space, which keeps later columns at their own index. The character
// is the stored byte, not translated by its set; ShowSet reports that separately.
char ShowChar(const Session& s, int line, int column) {
  const std::uint8_t c = s.CellAt(line, column).character;
  return c == 0 ? ' ' : static_cast<char>(c);
}
// Every set other than kSetSpecial shows as 'B'.
char ShowSet(const Session& s, int line, int column) {
  return s.CellAt(line, column).set == kSetSpecial ? '0' : 'B';
}
char ShowBold(const Session& s, int l, int c) { return Flag(Attr(s, l, c).bold); }
char ShowUnderline(const Session& s, int l, int c) { return Flag(Attr(s, l, c).underline); }
char ShowReverse(const Session& s, int l, int c) { return Flag(Attr(s, l, c).reverse); }
char ShowBlink(const Session& s, int l, int c) { return Flag(Attr(s, l, c).blink); }
char ShowInvisible(const Session& s, int l, int c) { return Flag(Attr(s, l, c).invisible); }
char ShowProtected(const Session& s, int l, int c) { return Flag(Attr(s, l, c).protected_); }
// Selection is asked of the session, not read from the cell's attributes as the flags above are.
char ShowSelected(const Session& s, int l, int c) { return Flag(s.SelectedAt(l, c)); }
char ShowForeground(const Session& s, int l, int c) { return CodeDigit(Attr(s, l, c).foreground, 30); }
char ShowBackground(const Session& s, int l, int c) { return CodeDigit(Attr(s, l, c).background, 40); }

// Takes a storage line, not a page row. One character is pushed per column, so index 5 of the
// decoded string is column 5.
std::string LineString(const Session& session, int line, CellShow show) {
  std::string text;
  for (int column = 0; column < kUsedColumns; ++column) text.push_back(show(session, line, column));
  return JsonString(text);
}

// An array of one string per row of the current page.
std::string PageArray(const Session& session, CellShow show) {
  std::string out = "[";
  for (int row = 0; row < session.Rows(); ++row) {
    out += row == 0 ? "\n    " : ",\n    ";
    // CellAt works on storage lines, so PageLine must translate the row first.
    out += LineString(session, session.PageLine(row), show);
  }
  return out + "]";
}

// The table's order is the order of the output. Each entry is read as an int and printed as true
// or false, so a mode with more than two values would lose detail here.
std::string Modes(const Session& s, const ReplayCalls& calls) {
  const struct {
    const char* name;
    int value;
  } modes[] = {
      {"originMode", s.Modes().originMode},
      {"insertMode", s.Modes().insertMode},
      {"keyboardLocked", s.Modes().keyboardLocked},
      {"lineFeedNewLine", s.Modes().lineFeedNewLine},
      {"guardedAreaTransfer", s.Modes().guardedAreaTransfer},
      {"multipleAreaTransfer", s.Modes().multipleAreaTransfer},
      {"selectedAreaTransfer", s.Modes().selectedAreaTransfer},
      {"erasureMode", s.Modes().erasureMode},
      {"fullPageTransmit", s.Modes().fullPageTransmit},
      {"lineTransmit", s.Modes().lineTransmit},
      {"trimTransmit", s.Modes().trimTransmit},
      {"transmitOnKey", s.Modes().transmitOnKey},
      {"privateMode16", s.Modes().privateMode16},
      {"printerControllerOn", s.Modes().printerControllerOn},
      {"transmitRequested", s.Modes().transmitRequested},
      {"resetRequested", calls.resetRequested},
      {"redrawAll", s.redrawAll},
  };
  std::string out = "{";
  for (const auto& mode : modes) {
    // A size above 1 means an entry already follows the opening brace.
    if (out.size() > 1) out += ", ";
    out += "\"" + std::string(mode.name) + "\": " + Flag(mode.value);
  }
  return out + "}";
}

// The position in "g" is the index in gSet, and each designation byte becomes one character there.
std::string Charsets(const Session& s) {
  std::string designations;
  for (std::uint8_t g : s.Charsets().gSet) designations.push_back(static_cast<char>(g));
  return "{\"g\": " + JsonString(designations) +
         ", \"gl\": " + std::to_string(s.Charsets().glIndex) +
         ", \"gr\": " + std::to_string(s.Charsets().grIndex) +
         ", \"singleShift\": " + std::to_string(s.Charsets().singleShift) + "}";
}

// Starts from all spaces and marks the stops, so a stop at column 8 puts 'T' at index 8. A session
// without a tab table yields a blank string of full width.
std::string Tabs(const Session& s) {
  std::string text(kUsedColumns, ' ');
  for (int column = 0; s.TabStops() != nullptr && column < kUsedColumns; ++column) {
    if (s.TabStops()[column] == 'T') text[column] = 'T';
  }
  return JsonString(text);
}

// The array index is the parameter number, counted from 0. Without a parameter table the result is
// an empty array.
std::string Params(const Session& s) {
  std::string out = "[";
  for (int number = 0; s.Params() != nullptr && number < kParameterCount; ++number) {
    if (number > 0) out += ", ";
    out += std::to_string(s.Params()[number].value);
  }
  return out + "]";
}

std::string Printed(const ReplayCalls& calls) {
  std::string out = "[";
  for (const auto& pair : calls.printed) {
    if (out.size() > 1) out += ", ";
    out += "[" + std::to_string(pair.first) + ", " + std::to_string(pair.second) + "]";
  }
  return out + "]";
}

}  // namespace

std::string JsonString(const std::string& bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    // Where char is signed, 0xe9 would be negative and print as ffffffe9; the cast keeps it at
    // 0xe9.
    unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte >= 0x7f) {
      // An escape takes six characters and the terminating null, so eight bytes are enough.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Keys appear in the order of these calls. The page arrays all use the same row and column
// indexes, so one position can be compared across them.
std::string StateJson(const Session& s, const ReplayCalls& calls) {
  JsonObject json;
  json.Add("rows", s.Rows());
  json.Add("cols", s.Cols());
  json.Add("page", s.Cursor().page);
  json.Add("cursor", RowCol(s.Cursor().row, s.Cursor().col));
  json.AddBool("wrapPending", s.Cursor().wrapPending);
  json.AddBool("statusLineActive", s.Cursor().statusLineActive);
  // Margins are kept per page, so the cursor's page selects the pair to show.
  json.Add("margins", "{\"top\": " + std::to_string(s.Margins().top[s.Cursor().page]) +
                          ", \"bottom\": " + std::to_string(s.Margins().bottom[s.Cursor().page]) +
                          "}");
  json.Add("lines", PageArray(s, ShowChar));
  // The status line has a fixed storage line of its own, so it is passed without PageLine.
  json.Add("statusLine", LineString(s, kStatusLine, ShowChar));
  json.Add("set", PageArray(s, ShowSet));
  json.Add("bold", PageArray(s, ShowBold));
  json.Add("underline", PageArray(s, ShowUnderline));
  json.Add("reverse", PageArray(s, ShowReverse));
  json.Add("blink", PageArray(s, ShowBlink));
  json.Add("invisible", PageArray(s, ShowInvisible));
  json.Add("protected", PageArray(s, ShowProtected));
  json.Add("selected", PageArray(s, ShowSelected));
  json.Add("fg", PageArray(s, ShowForeground));
  json.Add("bg", PageArray(s, ShowBackground));
  json.Add("params", Params(s));
  json.Add("modes", Modes(s, calls));
  json.Add("charsets", Charsets(s));
  json.Add("tabs", Tabs(s));
  json.Add("saved", RowCol(s.Saved().row, s.Saved().col));
  json.Add("replies", JsonString(calls.replies));
  json.Add("printed", Printed(calls));
  json.Add("bells", calls.bells);
  return json.Close();
}

}  // namespace pxterm
