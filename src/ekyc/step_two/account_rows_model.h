#pragma once
// The rows of step two's account table: the offered numbers of one length
// group, in the order of the search answer.  A list model, so the table builds
// only the rows on screen however many numbers a group holds; fees are
// formatted when a row is drawn.
#include <QAbstractListModel>
#include <QString>
#include <vector>

namespace ekyc {

// One offered number.
struct EKycAccountListModel {
  int index = 0;  // always 0
  QString accountNumber;
  QString fee;           // online registration fee, a decimal text
  QString feeOrigional;  // regular fee, shown struck through
  int accountLength = 0; // the length group the number came from (3 to 15)
  bool operator==(const EKycAccountListModel&) const = default;
};

class AccountRowsModel : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
  enum Role {
    AccountNumberRole = Qt::UserRole + 1,
    FeeTextRole,          // "Miễn phí" for the exact text "0", else the formatted fee
    FeeOrigionalTextRole, // the formatted regular fee
  };

  explicit AccountRowsModel(QObject* parent = nullptr);

  // Shows the entries of accounts whose length is `length` (accounts must
  // outlive the model or the next show()).
  void show(const std::vector<EKycAccountListModel>* accounts, int length);
  int count() const { return static_cast<int>(rows_.size()); }
  const EKycAccountListModel& at(int row) const { return (*accounts_)[rows_[static_cast<size_t>(row)]]; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  static QString feeText(const QString& fee);

signals:
  void countChanged();

private:
  const std::vector<EKycAccountListModel>* accounts_ = nullptr;
  std::vector<size_t> rows_;
};

}  // namespace ekyc
