// A recursive-descent reader for the subset of JSON the tool tests need.
#include "MiniJson.h"

#include <cstdlib>

namespace pxterm::testing {
namespace {

// Parsing is done in a single forward pass over the text, with pos_ as the one shared position
// that the methods advance. ReadDocument starts ReadValue, which picks a reader by the first
// character, and arrays and objects call ReadValue again for their contents. A false result at any
// level is handed straight up, and nothing rewinds or retries. The caller's value may then be
// partly filled.
class Reader {
 public:
  // The text is held by reference, so it must outlive the reader.
  explicit Reader(const std::string& text) : text_(text) {}

  bool ReadDocument(JsonValue* value) {
    if (!ReadValue(value, 0)) return false;
    SkipSpace();
    // Only white space may follow the value: "1 2" is refused because pos_ stops at the 2.
    return pos_ == text_.size();
  }

 private:
  void SkipSpace() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' ||
                                   text_[pos_] == '\r' || text_[pos_] == '\t')) {
      ++pos_;
    }
  }
  bool Take(char c) {
    SkipSpace();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool Word(const char* word) {
    std::string w(word);
    // On a mismatch pos_ stays put, so the next word can be tried at the same place.
    if (text_.compare(pos_, w.size(), w) != 0) return false;
    pos_ += w.size();
    return true;
  }

  bool ReadValue(JsonValue* value, int depth) {
    // The outermost value has depth 0, so 33 nested arrays are accepted and a value inside the
    // innermost is refused. This bounds the recursion.
    if (depth > 32) return false;
    SkipSpace();
    if (pos_ >= text_.size()) return false;
    char c = text_[pos_];
    if (c == '{') return ReadObject(value, depth);
    if (c == '[') return ReadArray(value, depth);
    if (c == '"') {
      value->kind = JsonValue::Kind::String;
      return ReadString(&value->text);
    }
    if (Word("true") || Word("false")) {
      value->kind = JsonValue::Kind::Bool;
      // The word has been consumed already, so its last two letters decide: "true" ends in "ue",
      // "false" in "se".
      value->boolean = text_[pos_ - 1] == 'e' && text_[pos_ - 2] == 'u';
      return true;
    }
    // Nothing needs setting, because the value handed in is always fresh and its kind starts as
    // Null.
    if (Word("null")) return true;
    char* end = nullptr;
    value->number = std::strtod(text_.c_str() + pos_, &end);
    // No character consumed means that no number starts here. This also refuses the "]" after the
    // comma in "[1,]".
    if (end == text_.c_str() + pos_) return false;
    value->kind = JsonValue::Kind::Number;
    pos_ = static_cast<std::size_t>(end - text_.c_str());
    return true;
  }

  bool ReadString(std::string* out) {
    ++pos_;  // the opening quote
    while (pos_ < text_.size()) {
      char c = text_[pos_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return false;  // raw control bytes are not JSON
      if (c != '\\') {
        out->push_back(c);
        continue;
      }
      if (pos_ >= text_.size()) return false;
      char e = text_[pos_++];
      if (e == 'u') {
        if (pos_ + 4 > text_.size()) return false;
        long code = std::strtol(text_.substr(pos_, 4).c_str(), nullptr, 16);
        if (code > 0xff) return false;  // the tool only escapes single bytes
        out->push_back(static_cast<char>(code));
        pos_ += 4;
      } else if (e == '"' || e == '\\' || e == '/') {
        out->push_back(e);
      } else if (e == 'n') {
        out->push_back('\n');
      } else if (e == 'r') {
        out->push_back('\r');
      } else if (e == 't') {
        out->push_back('\t');
      } else {
        return false;
      }
    }
    return false;
  }

  bool ReadArray(JsonValue* value, int depth) {
    value->kind = JsonValue::Kind::Array;
    ++pos_;
    if (Take(']')) return true;
    do {
      value->items.emplace_back();
      // The pointer into items stays valid during the call, since the recursion adds only to the
      // new element's own containers.
      if (!ReadValue(&value->items.back(), depth + 1)) return false;
    } while (Take(','));
    return Take(']');
  }

  bool ReadObject(JsonValue* value, int depth) {
    value->kind = JsonValue::Kind::Object;
    ++pos_;
    if (Take('}')) return true;
    do {
      SkipSpace();
      std::string key;
      if (pos_ >= text_.size() || text_[pos_] != '"' || !ReadString(&key)) return false;
      if (!Take(':')) return false;
      // This must come before members[key] below, which creates the entry.
      if (value->members.count(key) != 0) return false;  // a key twice is a fault of the writer
      if (!ReadValue(&value->members[key], depth + 1)) return false;
    } while (Take(','));
    return Take('}');
  }

  const std::string& text_;
  std::size_t pos_ = 0;
};

}  // namespace

// The target is reset first, so results of an earlier parse cannot leak into this one.
bool ParseJson(const std::string& text, JsonValue* value) {
  *value = JsonValue();
  return Reader(text).ReadDocument(value);
}

}  // namespace pxterm::testing
