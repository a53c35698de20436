// SPDX-License-Identifier: MIT
// The library's SQL statements, inside refhost/library only.
#pragma once

#include <sqlite3.h>

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace refhost::library {

// A prepared statement that finalizes itself; values are bound by position from 1. A
// statement that did not prepare steps to the preparation's error, whose text the
// connection keeps until its next call.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        prepared = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, const std::string& text) {
        sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int index, int64_t value) {
        sqlite3_bind_int64(stmt, index, value);
        return *this;
    }
    // NULL for none.
    Statement& Bind(int index, std::optional<int64_t> value) {
        if (value)
            sqlite3_bind_int64(stmt, index, *value);
        else
            sqlite3_bind_null(stmt, index);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() {
        if (!stmt)
            return prepared != SQLITE_OK ? prepared : SQLITE_ERROR;
        return sqlite3_step(stmt);
    }
    int64_t Int(int column) { return sqlite3_column_int64(stmt, column); }
    // None for NULL.
    std::optional<int64_t> OptionalInt(int column) {
        if (sqlite3_column_type(stmt, column) == SQLITE_NULL)
            return std::nullopt;
        return sqlite3_column_int64(stmt, column);
    }
    // Ready to step again, with the values bound so far.
    void Reset() { sqlite3_reset(stmt); }
    // The column's bytes in place, good until the next step or reset; "" for NULL.
    const char* TextInPlace(int column, size_t* bytes) {
        const unsigned char* text = sqlite3_column_text(stmt, column);
        *bytes = text ? static_cast<size_t>(sqlite3_column_bytes(stmt, column)) : 0;
        return text ? reinterpret_cast<const char*>(text) : "";
    }
    std::string Text(int column) {
        const unsigned char* text = sqlite3_column_text(stmt, column);
        return text ? std::string(reinterpret_cast<const char*>(text),
                                  static_cast<size_t>(sqlite3_column_bytes(stmt, column)))
                    : std::string();
    }

private:
    sqlite3_stmt* stmt = nullptr;
    int prepared = SQLITE_OK;
};

// The tables of a library of version 0 and 1 alike. Made only in a file without tables, so

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

} // namespace refhost::library
