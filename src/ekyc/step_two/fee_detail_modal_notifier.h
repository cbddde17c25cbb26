#pragma once
// State of the fee table page of step two: the bank's price list for special
// account numbers, a fixed table built on the device each time the page opens.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <vector>

namespace ekyc {

class Services;

// One row of the price list.
struct FeeDetailModel {
  int index = 0;                   // 1 to 4; odd rows on white, even rows on light grey
  QString packageName;             // empty in every row
  QString packageNameDescription;  // the length group (first column)
  QString fee;                     // fee range (second column)
  QString feeOrigional;            // empty in every row
  QString example;                 // examples, one per line (third column)
};

class FeeDetailModalNotifier : public QObject {
  Q_OBJECT
  // Rows {index, packageName, packageNameDescription, fee, feeOrigional, example}.
  Q_PROPERTY(QVariantList lstFeeDetailModel READ lstFeeDetailModelForQml NOTIFY lstFeeDetailModelChanged)
public:
  explicit FeeDetailModalNotifier(Services& services, QObject* parent = nullptr);

  const std::vector<FeeDetailModel>& lstFeeDetailModel() const { return m_lstFeeDetailModel; }
  // Replaces the list by the four rows of the price list.
  Q_INVOKABLE void initLstFeeDetailModel();

signals:
  void changed();
  void lstFeeDetailModelChanged();

private:
  QVariantList lstFeeDetailModelForQml() const;

  Services& services_;
  std::vector<FeeDetailModel> m_lstFeeDetailModel;
};

}  // namespace ekyc
