/*
 * Builds picker entries, prepares their lower-cased search keys once, and filters them for a list
 * page. SearchableEntries computes three key columns in its constructor (name without diacritics,
 * name, code), each parallel to the entries vector, and shares all of it through a const pointer,
 * so copies see the same data. SearchableListModel keeps the source indices of the matching
 * entries in rows_. setEntries and setQuery both end in refilter, which resets the view only when
 * the index list really changed. A query that extends the previous key checks only the previous
 * rows instead of the whole list.
 */
#include "step_four/components/searchable_list.h"

#include "helpers/diacritics.h"

namespace ekyc {

EKycSearchableListModel EKycSearchableListModel::make(QString code, QString name) {
  EKycSearchableListModel e;
  e.code = std::move(code);
  e.name = std::move(name);
  e.nameWithoutDiacritics = removeDiacritics(e.name);
  return e;
}

QString SearchableEntries::searchKey(const QString& text) {
  // Text typed on some keyboards arrives decomposed; names come composed.
  return text.normalized(QString::NormalizationForm_C).toLower();
}

SearchableEntries::SearchableEntries(std::vector<EKycSearchableListModel> entries) {
  auto d = std::make_shared<Data>();
  // The three key vectors are parallel to entries: slot k of each belongs to entry k, and filter
  // indexes them with the same k.
  d->plainKeys.reserve(entries.size());
  d->nameKeys.reserve(entries.size());
  d->codeKeys.reserve(entries.size());
  for (const auto& e : entries) {
    d->plainKeys.push_back(searchKey(e.nameWithoutDiacritics));
    d->nameKeys.push_back(searchKey(e.name));
    d->codeKeys.push_back(e.code.toLower());
  }
  // The entries are moved in only after the loop has read every one of them.
  d->entries = std::move(entries);
  data_ = std::move(d);
}

const std::vector<EKycSearchableListModel>& SearchableEntries::entries() const {
  static const std::vector<EKycSearchableListModel> none;
  // A default-constructed list has no data. The function-local empty vector lets callers take a
  // reference without a null check.
  return data_ ? data_->entries : none;
}

EKycSearchableListModel SearchableEntries::at(int index) const {
  if (index < 0 || index >= count()) return {};
  return data_->entries[std::size_t(index)];
}

std::vector<int> SearchableEntries::filter(const QString& query, const std::vector<int>* within) const {
  std::vector<int> out;
  if (!data_) return out;
  const QString key = searchKey(query);
  const int n = count();
  auto matches = [&](int i) {
    const auto k = std::size_t(i);
    // An empty key matches every entry, so a cleared query shows the whole list.
    return key.isEmpty() || data_->plainKeys[k].contains(key) || data_->nameKeys[k].contains(key) ||
           data_->codeKeys[k].contains(key);
  };
  if (within) {
    out.reserve(within->size());
    // Indices in `within` that fall outside 0..count-1 are skipped, so rows left from another list
    // cannot read past the key vectors.
    for (int i : *within)
      if (i >= 0 && i < n && matches(i)) out.push_back(i);
  } else {
    out.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
      if (matches(i)) out.push_back(i);
  }
  return out;
}

SearchableListModel::SearchableListModel(QObject* parent) : QAbstractListModel(parent) {}

void SearchableListModel::setEntries(const SearchableEntries& entries) {
  // This compares pointer identity. Handing in the same list again does nothing, while a different
  // list with equal contents still refilters.
  if (entries == entries_) return;
  entries_ = entries;
  emit entriesChanged();
  // This is a full filter, because the old rows index the old list.
  refilter(false);
}

void SearchableListModel::setQuery(const QString& query) {
  if (query == query_) return;
  const QString key = SearchableEntries::searchKey(query);
  // Every entry that contains the longer key also contains the shorter one.
  const bool narrowing = !key_.isEmpty() && key.contains(key_);
  query_ = query;
  key_ = key;
  emit queryChanged();
  refilter(narrowing);
}

void SearchableListModel::refilter(bool narrowing) {
  std::vector<int> rows = entries_.filter(query_, narrowing ? &rows_ : nullptr);
  // When the rows are unchanged, no model reset is signalled to the views.
  if (rows == rows_) return;
  const int before = int(rows_.size());
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
  if (int(rows_.size()) != before) emit countChanged();
}

int SearchableListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

QVariant SearchableListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= int(rows_.size())) return {};
  // Rows hold indices into the source list. SourceIndexRole returns that index as it is.
  const int source = rows_[std::size_t(index.row())];
  const auto& e = entries_.entries()[std::size_t(source)];
  switch (role) {
    case Qt::DisplayRole:
    case NameRole:
      return e.name;
    case CodeRole:
      return e.code;
    case SourceIndexRole:
      return source;
    default:
      return {};
  }
}

QHash<int, QByteArray> SearchableListModel::roleNames() const {
  return {{NameRole, "name"}, {CodeRole, "code"}, {SourceIndexRole, "sourceIndex"}};
}

EKycSearchableListModel SearchableListModel::entryAt(int row) const {
  if (row < 0 || row >= int(rows_.size())) return {};
  // at checks the source index again and returns an empty entry when it falls outside the list.
  return entries_.at(rows_[std::size_t(row)]);
}

}  // namespace ekyc
