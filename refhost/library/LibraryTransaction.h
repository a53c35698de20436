// SPDX-License-Identifier: MIT
// One gesture's changes to the library, all or none. The transaction begins when the object
// is made and is undone when it goes without a Commit that worked, so no way out of a
// change can leave the library's write lock held or half a gesture written.
#pragma once

#include "refhost/library/PresetDatabase.h"

namespace refhost {

class LibraryTransaction {
public:
    explicit LibraryTransaction(PresetDatabase& database) : db(database), open(db.Begin()) {}
    ~LibraryTransaction() {
        if (open)
            db.Rollback();
    }
    LibraryTransaction(const LibraryTransaction&) = delete;
    LibraryTransaction& operator=(const LibraryTransaction&) = delete;

    // False when the library could not be locked for writing: LastError tells why.
    bool Begun() const { return open; }
    // False when nothing began or the library did not take the changes; they are then
    // undone when the object goes, and LastError keeps telling why.
    bool Commit() {
        if (!open || !db.Commit())
            return false;
        open = false;
        return true;
    }
    // Undoes what was written so far now, rather than when the object goes.
    void Abandon() {
        if (open)
            db.Rollback();
        open = false;
    }

private:
    PresetDatabase& db;
    bool open;
};

} // namespace refhost
