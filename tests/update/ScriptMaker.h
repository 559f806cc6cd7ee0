// Update scripts for the tests, made as a technician makes them: the byte sums of
// the payload files in hexadecimal, and a final Z line whose ignored argument
// brings the script's sum to the check byte (the recipe the README gives).
#pragma once

#include <string>

namespace pxterm::testing {

constexpr int kDeliveredCheckByte = 0x5A;  // data/HARD DISK/PXTERM/updcheck.txt

inline int ByteSum(const std::string& bytes) {
  int sum = 0;
  for (unsigned char c : bytes) sum = (sum + c) % 256;
  return sum;
}

inline std::string HexSum(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  const int sum = ByteSum(bytes);
  return std::string{kDigits[sum / 16], kDigits[sum % 16]};
}

// lines, then "Z,<padding>,0" and lineEnd, then trailing (bytes that form no
// command): the padding is five characters from '0' to 'z' that make the sum of
// the whole file checkByte.
inline std::string Balanced(const std::string& lines, const std::string& trailing = "",
                            const std::string& lineEnd = "\r\n",
                            int checkByte = kDeliveredCheckByte) {
  const std::string fixed = "Z,,0" + lineEnd;
  const int missing = ((checkByte - ByteSum(lines + fixed + trailing)) % 256 + 256) % 256;
  const int over240 = missing + 16;  // the padding's sum is missing + 256 = 240 + over240
  const int full = over240 / 74, rest = over240 % 74;
  const std::string padding = std::string(full, 'z') + static_cast<char>('0' + rest) +
                              std::string(4 - full, '0');
  return lines + "Z," + padding + ",0" + lineEnd + trailing;
}

}  // namespace pxterm::testing
