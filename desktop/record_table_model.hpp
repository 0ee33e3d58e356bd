#pragma once
// The rows of the results table as a Qt model over the shown records: one row per record, the
// seventeen columns with their cell texts and alignments, made only for the rows on screen.
#include <QAbstractTableModel>

#include <vector>

#include "core/records.hpp"
#include "wamo/wamo_status.hpp"

namespace orvanta {

class RecordTableModel : public QAbstractTableModel {
public:
    explicit RecordTableModel(QObject* parent = nullptr);

    // Shows `records` (kept by pointer; it must stay unchanged until the next reset) with the WAMO
    // status kind of each.
    void reset_rows(const std::vector<CacheRecord>* records, std::vector<WamoStatusKind> kinds);

    // The record of a row and its WAMO kind; null outside the rows.
    const CacheRecord* record_at(int row) const;
    WamoStatusKind kind_at(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const std::vector<CacheRecord>* records_ = nullptr;
    std::vector<WamoStatusKind> kinds_;
};

}  // namespace orvanta
