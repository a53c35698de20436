// A store over a library in a scratch directory, its dialogs answered by the test, and a
// sink that records what the store tells it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include "foundation/ByteString.h"
#include "foundation/PtrList.h"
#include "refhost/DialogAnswerer.h"
#include "refhost/HostDialogs.h"
#include "refhost/PresetDatabase.h"
#include "refhost/PresetStore.h"

namespace refhosttest {

// The dialogs are real widgets, so the tests need an application; one for the whole run.
inline void EnsureApplication() {
    static int argc = 1;
    static char name[] = "refhost_store_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
    (void)app;
}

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
        ASSERT_TRUE(db->Open(Path("library.sqlite").toStdString(), seed)) << db->LastError();
        store = std::make_unique<refhost::PresetStore>(*db, dialogs);
        store->AddSink(&sink);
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
