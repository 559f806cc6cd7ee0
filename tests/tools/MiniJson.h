// A small JSON reader for the tool tests: enough to parse what pxterm-replay
// prints (objects, arrays, strings with \u escapes, integers, booleans) and to
// notice when the output is not well-formed JSON.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pxterm::testing {

struct JsonValue {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;  // String: decoded, \u00XX as the byte XX
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue> members;

  bool Has(const std::string& key) const { return members.count(key) != 0; }
  const JsonValue& operator[](const std::string& key) const { return members.at(key); }
  const JsonValue& operator[](std::size_t index) const { return items.at(index); }
  int Int() const { return static_cast<int>(number); }
};

// Parses the whole text; false when it is not one well-formed JSON value.
bool ParseJson(const std::string& text, JsonValue* value);

}  // namespace pxterm::testing
