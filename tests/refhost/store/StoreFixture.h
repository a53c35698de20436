// SPDX-License-Identifier: MIT
// A store over a library in a scratch directory, its dialogs answered by the test, and a
// sink that records what the store tells it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ByteString.h"
#include "foundation/PtrList.h"
#include "refhost/ui/DialogAnswerer.h"
#include "refhost/ui/HostDialogs.h"
#include "refhost/library/PresetDatabase.h"
#include "refhost/store/PresetStore.h"
#include "tests/refhost/EnglishTexts.h"

namespace refhosttest {

// The dialogs are real widgets, so the tests need an application; one for the whole run.
// It speaks the host's English, counts and all.
inline void EnsureApplication() { UseHostEnglish(); }

struct Notice {
    int32_t code;
    PresetRecord* record;
    std::string recordName;  // read while the notification runs
};

class RecordingSink final : public IPresetStoreSink {
public:
    HRESULT32 QueryInterface(const KQIID& id, void** out) override {
        *out = IsEqualKQIID(id, IPresetStoreSink::iid) || IsEqualKQIID(id, IUnknown::iid) ? this : nullptr;
        return *out ? KQ_OK : KQ_E_NOINTERFACE;
    }
    uint32_t AddRef() override { return 2; }
    uint32_t Release() override { return 1; }
    HRESULT32 OnStoreEvent(int32_t code, PresetRecord* record) override {
        notices.push_back({code, record, record ? record->name.c_str() : ""});
        heldNames.clear();
        // Whatever the sink still holds from the last listing must be readable now.
        for (PresetRecord* kept : held)
            heldNames.push_back(kept->name.c_str());
        return KQ_OK;
    }
    std::vector<Notice> notices;
    std::vector<PresetRecord*> held;
    std::vector<std::string> heldNames;
};

// Another program's hold on the library: a second connection in an exclusive transaction,
// so that the store can neither write nor read until it ends, or in an immediate one, which
// lets the store read.
class LibraryLock {
public:
    explicit LibraryLock(const std::string& path, const char* begin = "BEGIN EXCLUSIVE") {
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db, begin, nullptr, nullptr, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "could not lock the library: " << sqlite3_errmsg(db);
    }
    ~LibraryLock() {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    LibraryLock(const LibraryLock&) = delete;
    LibraryLock& operator=(const LibraryLock&) = delete;

private:
    sqlite3* db = nullptr;
};

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApplication();
        ASSERT_TRUE(dir.isValid());
        Open(true);
    }
    void TearDown() override {
        if (store)
            store->RemoveSink(&sink);
    }

    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    void Open(bool seed) {
        if (store)
            store->RemoveSink(&sink);
        store.reset();
        db = std::make_unique<refhost::PresetDatabase>();
        // A write under another program's lock fails after a short wait, not the host's.
        refhost::LibraryOpenSettings settings;
        settings.busyTimeoutMilliseconds = 50;
        ASSERT_TRUE(db->Open(LibraryPath(), seed, settings)) << db->LastError();
        store = std::make_unique<refhost::PresetStore>(*db, dialogs);
        store->AddSink(&sink);
    }

    std::string LibraryPath() const { return Path("library.sqlite").toStdString(); }

    // Changes the library behind the store's back, as another run of the host would, and
    // opens the store over it again.
    void Prepare(const std::function<void(refhost::PresetDatabase&)>& change) {
        if (store)
            store->RemoveSink(&sink);
        store.reset();
        db.reset();
        {
            refhost::PresetDatabase other;
            ASSERT_TRUE(other.Open(LibraryPath(), true)) << other.LastError();
            change(other);
        }
        Open(true);
    }

    // What the answerer saw of the dialogs asked so far: the message of each error.
    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (qsizetype i = 0; i < answerer.Asked().size(); ++i)
            if (answerer.Asked()[i].startsWith(QStringLiteral("error")))
                errors.push_back(answerer.Shown()[i].value("message").toStdString());
        return errors;
    }
    // The field as the i-th dialog asked showed it.
    QString ShownField(qsizetype i, const char* field) const {
        return answerer.Shown().value(i).value(QString::fromLatin1(field));
    }

    std::vector<std::string> FolderNames() {
        ByteStringList names;
        EXPECT_EQ(store->GetFolderNames(&names), KQ_OK);
        std::vector<std::string> out;
        for (ListPosition pos = names.GetHeadPosition(); pos;)
            out.push_back(reinterpret_cast<ByteString*>(names.GetNext(pos))->c_str());
        return out;
    }

    // The panel's way of listing a folder: step until the cursor is 0.
    std::vector<PresetRecord*> List(const char* folder) {
        std::vector<PresetRecord*> records;
        PresetCursor cursor = store->GetFirstPreset();
        while (cursor != 0) {
            ByteString scratch;
            PresetRecord* delivered = nullptr;
            if (store->GetNextPreset(&cursor, folder, &scratch, &delivered))
                records.push_back(delivered);
        }
        return records;
    }

    std::vector<std::string> Names(const std::vector<PresetRecord*>& records) {
        std::vector<std::string> names;
        for (PresetRecord* r : records)
            names.push_back(r->name.c_str());
        return names;
    }

    std::vector<int32_t> Codes() const {
        std::vector<int32_t> codes;
        for (const Notice& n : sink.notices)
            codes.push_back(n.code);
        return codes;
    }

    QTemporaryDir dir;
    refhost::DialogAnswerer answerer;
    refhost::HostDialogs dialogs{&answerer};
    std::unique_ptr<refhost::PresetDatabase> db;
    std::unique_ptr<refhost::PresetStore> store;
    RecordingSink sink;
};

} // namespace refhosttest
