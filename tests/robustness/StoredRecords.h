#pragma once
// The records of a database file read here by the layout alone (a 104-byte header, then
// 228-byte records: length byte and name, InUse at 223, Line at 224), for the tests that
// look at what other processes left behind. The names as they read: UTF-8, or Windows-1251
// converted by the system's converter.

#include <cstdint>
#include <string>
#include <vector>

#include "SystemCodePage.h"

struct StoredRecord {
    std::string name;
    uint8_t inUse;
    int32_t line;
};

inline std::vector<StoredRecord> StoredRecordsOf(const std::vector<uint8_t>& file) {
    std::vector<StoredRecord> records;
    for (size_t offset = 104; offset + 228 <= file.size(); offset += 228) {
        const uint8_t* record = file.data() + offset;
        uint32_t line = 0;
        for (int i = 0; i < 4; ++i) line |= static_cast<uint32_t>(record[224 + i]) << (8 * i);
        const std::string stored(record + 1, record + 1 + record[0]);
        const std::string name =
            SystemConvert(stored, "UTF-8", "UTF-8") ? stored : SystemUtf8FromWindows1251(stored).value_or(stored);
        records.push_back({name, record[223], static_cast<int32_t>(line)});
    }
    return records;
}
