/*
 * Serves the results table to Qt from a shared record vector, a list of shown positions and one
 * WAMO kind per row. reset_rows and set_own_stations reset the whole model, and take_newer_records
 * swaps in a newer vector of the same size. Cell texts and alignments are built only when the view
 * asks for a cell.
 */
#include "desktop/main_window/record_table_model.hpp"

namespace orvanta {

namespace {

// Left and right cells are also centred vertically, so every alignment sits in the middle of the
// row height.
Qt::Alignment cell_alignment(CellAlign align) {
    switch (align) {
        case CellAlign::left:
            return Qt::AlignLeft | Qt::AlignVCenter;
        case CellAlign::center:
            return Qt::AlignCenter;
        case CellAlign::right:
            return Qt::AlignRight | Qt::AlignVCenter;
    }
    // Reached only for a value outside the three named ones, which then falls back to left
    // alignment.
    return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

RecordTableModel::RecordTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordTableModel::reset_rows(SharedRecords records, std::vector<size_t> shown,
                                  std::span<const WamoStatusKind> kinds) {
    // A null vector becomes an empty one, so records_ is never null and record_at and
    // shown_records can dereference it without a check.
    if (records == nullptr) records = std::make_shared<const std::vector<CacheRecord>>();
    beginResetModel();
    records_ = std::move(records);
    shown_ = std::move(shown);
    kinds_.resize(shown_.size());
    for (size_t row = 0; row < shown_.size(); ++row) {
        // `kinds` is indexed by position in `records`, not by row. With shown = {5, 2} and four
        // kinds, row 0 gets missing (5 is past the end) and row 1 gets kinds[2].
        kinds_[row] = shown_[row] < kinds.size() ? kinds[shown_[row]] : WamoStatusKind::missing;
    }
    endResetModel();
}

void RecordTableModel::take_newer_records(SharedRecords records) {
    // Only a vector of the same size keeps the stored positions valid. A null vector or a
    // different count goes through reset_rows with no rows, which also turns null into empty.
    if (records == nullptr || records->size() != records_->size()) {
        reset_rows(std::move(records), {}, {});
        return;
    }
    records_ = std::move(records);
    // With no rows, index(rowCount() - 1, …) would ask for row -1, so the signal is skipped.
    // Otherwise one signal marks every cell as changed.
    if (!shown_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void RecordTableModel::set_own_stations(std::shared_ptr<const OwnStationTable> own) {
    // Null becomes an empty table, so own_ is never null for own_stations() and data().
    if (own == nullptr) own = std::make_shared<const OwnStationTable>();
    beginResetModel();
    own_ = std::move(own);
    // Whether the table is active changes the column count, which is why this is a full reset and
    // not a data change.
    columns_ = shown_table_columns(own_->active());
    endResetModel();
}

const ShownColumn* RecordTableModel::shown_column(int column) const {
    if (column < 0 || static_cast<size_t>(column) >= columns_.size()) return nullptr;
    return &columns_[static_cast<size_t>(column)];
}

const CacheRecord* RecordTableModel::record_at(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= shown_.size()) return nullptr;
    // The position is trusted to be inside records_. reset_rows sets it, and take_newer_records
    // only accepts vectors of the same size.
    return &(*records_)[shown_[static_cast<size_t>(row)]];
}

WamoStatusKind RecordTableModel::kind_at(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= kinds_.size()) return WamoStatusKind::missing;
    return kinds_[static_cast<size_t>(row)];
}

int RecordTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat, so an item has no child rows.
    if (parent.isValid()) return 0;
    return static_cast<int>(shown_.size());
}

int RecordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
    const CacheRecord* record = record_at(index.row());
    const ShownColumn* column = shown_column(index.column());
    // An index outside the rows or columns gives an empty variant for every role.
    if (record == nullptr || column == nullptr) return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(shown_cell_text(*record, *column, kind_at(index.row()), own_.get()));
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(cell_alignment(column->column->align));
    return {};
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const ShownColumn* shown = shown_column(section);
    // Only the column headings have text; vertical headers and unknown sections stay empty.
    if (orientation != Qt::Horizontal || shown == nullptr) return {};
    const TableColumn& column = *shown->column;
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(column.heading.data(), static_cast<qsizetype>(column.heading.size()));
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(cell_alignment(column.align));
    return {};
}

}  // namespace orvanta
