/*
 * Shows one length group of accounts to QML. The rows hold only indices into a vector owned
 * elsewhere, so show() must run again before that vector changes. Row texts are made in data().
 */
#include "step_two/account_rows_model.h"

#include "helpers/fee_format.h"

namespace ekyc {

AccountRowsModel::AccountRowsModel(QObject* parent) : QAbstractListModel(parent) {}

// The whole row set is rebuilt under a model reset. A null vector gives no rows, and countChanged
// fires only when the number of rows differs.
void AccountRowsModel::show(const std::vector<EKycAccountListModel>* accounts, int length) {
  const int before = count();
  beginResetModel();
  accounts_ = accounts;
  rows_.clear();
  if (accounts_) {
    for (size_t i = 0; i < accounts_->size(); ++i)
      if ((*accounts_)[i].accountLength == length) rows_.push_back(i);
  }
  endResetModel();
  if (count() != before) emit countChanged();
}

// A flat list: child indices have no rows.
int AccountRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QString AccountRowsModel::feeText(const QString& fee) {
  // Only the exact text "0" is free; "0.0" shows as an amount.
  return fee == QLatin1String("0") ? QStringLiteral("Miễn phí") : formatFee(fee);
}

QVariant AccountRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
  const EKycAccountListModel& a = at(index.row());
  switch (role) {
    case AccountNumberRole: return a.accountNumber;
    case FeeTextRole: return feeText(a.fee);
    case FeeOrigionalTextRole: return formatFee(a.feeOrigional);
    default: return {};
  }
}

QHash<int, QByteArray> AccountRowsModel::roleNames() const {
  return {{AccountNumberRole, "accountNumber"}, {FeeTextRole, "feeText"}, {FeeOrigionalTextRole, "feeOrigionalText"}};
}

}  // namespace ekyc
