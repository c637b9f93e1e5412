// libFuzzer harness for what reads a bank's CSV file: whatever the bytes,
// the encoding is told, the records are parsed, every field read as a date,
// and records read without a problem come back the same when written and
// read again; nothing may crash, leak or read astray.

#include "platform/calendar/JapaneseCalendar.h"
#include "platform/text/Csv.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::vector<platform::Csv::Record> records = platform::Csv::parse(platform::Csv::decode(bytes));
    for (const platform::Csv::Record& record : records) {
        for (const QString& field : record.fields) platform::JapaneseCalendar::parseDate(field);
        if (!record.problem.isEmpty()) continue;
        const std::vector<platform::Csv::Record> again = platform::Csv::parse(platform::Csv::record(record.fields));
        if (again.size() != 1 || again.front().fields != record.fields) std::abort();
    }
    return 0;
}
