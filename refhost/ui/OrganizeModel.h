// SPDX-License-Identifier: MIT
// The library as Organize shows it: the store's folders and, under each, its presets, as a
// Qt item model that follows the store in place. It hears every change the store tells its
// sinks and works out what changed against what it shows (the folders by their lasting
// keys, each folder's presets by record), then tells the view in the fewest rows inserted,
// removed, moved or changed; it never starts again from nothing for a change, so the view
// keeps its expanded folders, its selection and its current row.
#pragma once

#include <QAbstractItemModel>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/PanelInterfaces.h"
#include "refhost/store/PresetStore.h"

struct PresetRecord;

namespace refhost {

class OrganizeModel final : public QAbstractItemModel {
public:
    enum Column { NameColumn = 0, LocationColumn = 1, ColumnCount = 2 };

    explicit OrganizeModel(PresetStore& presetStore, QObject* parent = nullptr);
    ~OrganizeModel() override;

    // What a change brought, once the view has heard of it: presets that came (also by an
    // undo), went, or show other texts. A preset moved keeps its record and is in none.
    struct Changes {
        std::vector<PresetRecord*> added;
        std::vector<PresetRecord*> removed;
        std::vector<PresetRecord*> retexted;
    };
    void SetChangeListener(std::function<void(const Changes&)> listener) {
        changeListener = std::move(listener);
    }

    // Brings the model to the store's library now; the store's notices do this by themselves.
    void Follow();

    PresetRecord* RecordOf(const QModelIndex& index) const;
    bool IsFolder(const QModelIndex& index) const { return index.isValid() && !index.internalPointer(); }
    QString FolderNameOf(const QModelIndex& index) const;
    QModelIndex IndexOfFolder(const QString& folder) const;
    QModelIndex IndexOfRecord(const PresetRecord* record) const;
    // Every preset shown, folder by folder.
    std::vector<PresetRecord*> AllRecords() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

private:
    struct FolderNode {
        int64_t key;
        QString name;
        std::vector<PresetRecord*> presets;
        int row;
    };
    // The store's sink; the store does not count its sinks' references.
    class Sink final : public IPresetStoreSink {
    public:
        explicit Sink(OrganizeModel& owner) : model(owner) {}
        HRESULT32 QueryInterface(const KQIID& id, void** out) override;
        uint32_t AddRef() override { return 2; }
        uint32_t Release() override { return 1; }
        HRESULT32 OnStoreEvent(int32_t code, PresetRecord* record) override;

    private:
        OrganizeModel& model;
    };

    void FollowFolders(Changes& changes);
    void FollowPresets(const std::vector<size_t>& kept, Changes& changes);
    void FollowTexts(Changes& changes);
    std::unique_ptr<FolderNode> NodeAt(size_t place) const;
    void Renumber(size_t from);
    QModelIndex FolderIndex(const FolderNode& node, int column = 0) const {
        return createIndex(node.row, column, nullptr);
    }

    PresetStore& store;
    Sink sink{*this};
    std::vector<std::unique_ptr<FolderNode>> folders;
    std::function<void(const Changes&)> changeListener;
};

} // namespace refhost
