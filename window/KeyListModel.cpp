#include "KeyListModel.h"

#include <algorithm>
#include <climits>
#include <utility>

TKeyListModel::TKeyListModel(QObject* parent) : QAbstractListModel(parent) {}

void TKeyListModel::SetResult(TResultList result, const TTextCodec& codec) {
    beginResetModel();
    std::swap(result_, result);
    codec_ = codec;
    endResetModel();
    // `result` now holds the old rows and is released here, after the views have let go.
}

const TKeyValue* TKeyListModel::Entry(int row) const noexcept {
    if (row < 0 || static_cast<std::size_t>(row) >= result_.size()) return nullptr;
    return result_[static_cast<std::size_t>(row)];
}

// Qt counts rows in int; rows past the largest int are not shown.
int TKeyListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return static_cast<int>(std::min<std::size_t>(result_.size(), INT_MAX));
}

// The view asks for the index of each row it paints, selects or looks up; this answers without
// the base class's virtual calls.
QModelIndex TKeyListModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || column != 0 || !Entry(row)) return {};
    return createIndex(row, column);
}

QVariant TKeyListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || index.model() != this) return {};
    const TKeyValue* shown = Entry(index.row());
    if (!shown) return {};
    return codec_.Decode(shown->Key);
}
