#pragma once
// The entries of the searchable list page and the filter behind it.
//
// EKycSearchableListModel is one entry (code, name as shown, name without
// diacritics).  SearchableEntries is an immutable list of them, shared between
// a picker and the list page it opens (copying it copies a pointer); it also
// holds each entry's search keys, prepared once when the list is built.
// SearchableListModel is the list the page draws: the entries that match the
// typed query, in list order.
#include <QAbstractListModel>
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

namespace ekyc {

struct EKycSearchableListModel {
  Q_GADGET
  QML_VALUE_TYPE(eKycSearchableListModel)
  Q_PROPERTY(QString code MEMBER code)
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString nameWithoutDiacritics MEMBER nameWithoutDiacritics)
public:
  QString code;
  QString name;
  QString nameWithoutDiacritics;

  // An entry with its name without diacritics filled in.
  static EKycSearchableListModel make(QString code, QString name);
  bool operator==(const EKycSearchableListModel&) const = default;
};

class SearchableEntries {
  Q_GADGET
  QML_VALUE_TYPE(searchableEntries)
  Q_PROPERTY(int count READ count)
public:
  SearchableEntries() = default;
  explicit SearchableEntries(std::vector<EKycSearchableListModel> entries);

  int count() const { return data_ ? int(data_->entries.size()) : 0; }
  bool isEmpty() const { return count() == 0; }
  // The entry at index; an empty entry outside the list.
  Q_INVOKABLE ekyc::EKycSearchableListModel at(int index) const;
  const std::vector<EKycSearchableListModel>& entries() const;

  // Indices of the entries whose lower-cased name without diacritics, name or
  // code contains the lower-cased query (all of them for an empty query).
  // Only the indices in `within` are tried when given (a narrower query).
  std::vector<int> filter(const QString& query, const std::vector<int>* within = nullptr) const;
  // The query as it is compared: composed form, lower case.
  static QString searchKey(const QString& text);

  // Same list (not same contents): the picker hands out one list many times.
  bool operator==(const SearchableEntries& o) const { return data_ == o.data_; }

private:
  struct Data {
    std::vector<EKycSearchableListModel> entries;
    // Per entry: lower-cased name without diacritics, name and code.
    std::vector<QString> plainKeys, nameKeys, codeKeys;
  };
  std::shared_ptr<const Data> data_;
};

// The rows the list page shows: the matching entries of `entries` for `query`.
// A query that extends the previous one only re-checks the previous matches.
class SearchableListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(ekyc::SearchableEntries entries READ entries WRITE setEntries NOTIFY entriesChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
  enum Role { CodeRole = Qt::UserRole + 1, NameRole, SourceIndexRole };

  explicit SearchableListModel(QObject* parent = nullptr);

  const SearchableEntries& entries() const { return entries_; }
  void setEntries(const SearchableEntries& entries);
  const QString& query() const { return query_; }
  void setQuery(const QString& query);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // The entry shown at row (an empty entry outside the rows).
  Q_INVOKABLE ekyc::EKycSearchableListModel entryAt(int row) const;

signals:
  void entriesChanged();
  void queryChanged();
  void countChanged();

private:
  void refilter(bool narrowing);
  SearchableEntries entries_;
  QString query_;
  QString key_;  // query_ as compared
  std::vector<int> rows_;
};

}  // namespace ekyc

Q_DECLARE_METATYPE(ekyc::EKycSearchableListModel)
Q_DECLARE_METATYPE(ekyc::SearchableEntries)
