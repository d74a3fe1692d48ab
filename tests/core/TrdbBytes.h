#pragma once
// Database files for tests, byte by byte: a 104-byte header, then 228-byte records
// (length byte and name, InUse at 223, Line little-endian at 224).

#include <cstdint>
#include <string>
#include <vector>

inline std::vector<uint8_t> EmptyHeaderBytes() { return std::vector<uint8_t>(104, 0); }

inline std::vector<uint8_t> RecordBytesOf(const std::string& name, uint8_t inUse, int32_t line) {
    std::vector<uint8_t> record(228, 0);
    record[0] = static_cast<uint8_t>(name.size());
    for (size_t i = 0; i < name.size(); ++i) record[1 + i] = static_cast<uint8_t>(name[i]);
    record[223] = inUse;
    const auto bits = static_cast<uint32_t>(line);
    for (int i = 0; i < 4; ++i) record[224 + i] = static_cast<uint8_t>(bits >> (8 * i));
    return record;
}

inline void Append(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
}
