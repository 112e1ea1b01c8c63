// The key list's rows: the keys of one result list.
#ifndef LUMARO_WINDOW_INTERNAL_KEYLISTMODEL_H
#define LUMARO_WINDOW_INTERNAL_KEYLISTMODEL_H

#include <QAbstractListModel>

#include "Lookup.h"
#include "TextCodec.h"

// Row i shows the Key of the result's entry i, decoded in the encoding of the result's
// dictionary. The model refers to the entries and owns none; a new result replaces the old one
// whole, in one reset, and costs no work per row.
class TKeyListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    explicit TKeyListModel(QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TKeyListModel)

    // Shows `result`, whose texts are in `codec`'s encoding, instead of the rows shown so far;
    // an empty one empties the list.
    void SetResult(TResultList result, const TTextCodec& codec = TTextCodec::Utf8());
    // The encoding of the result shown.
    const TTextCodec& Codec() const noexcept { return codec_; }
    // The entry of `row`, or nullptr when there is no such row.
    const TKeyValue* Entry(int row) const noexcept;

    int rowCount(const QModelIndex& parent = {}) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  private:
    TResultList result_;
    TTextCodec codec_;
};

#endif
