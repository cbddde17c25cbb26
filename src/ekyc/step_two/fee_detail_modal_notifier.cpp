/*
 * Holds the fee table page's state: a fixed four-row price list that initLstFeeDetailModel writes
 * into a vector and that the QML property reads back as a list of maps. The rows exist only on the
 * device and are replaced whole on each call, so the page must call the init method before the
 * list has any rows.
 */
#include "step_two/fee_detail_modal_notifier.h"

#include <QVariantMap>

namespace ekyc {

FeeDetailModalNotifier::FeeDetailModalNotifier(Services& services, QObject* parent)
    : QObject(parent), services_(services) {}

// The whole vector is assigned at once, so old rows never mix with new ones; both signals go out
// on every call, even when the rows are unchanged.
void FeeDetailModalNotifier::initLstFeeDetailModel() {
  // The texts are the bank's own, blanks and the short unit "tr" included;
  // the shortest group comes last.
  m_lstFeeDetailModel = {
      {1, {}, QStringLiteral("7-9 ký tự"), QStringLiteral("12-300 triệu"), {},
       QStringLiteral("Miễn phí số ngày sinh\n12121996\n2828282\n666555666")},
      {2, {}, QStringLiteral("10- 12 ký tự"), QStringLiteral("0-180 triệu"), {},
       QStringLiteral("Miễn phí số điện thoại\n0908080866\n28282828282\n996666666688")},
      {3, {}, QStringLiteral("13-15 ký tự"), QStringLiteral("0-120 triệu"), {},
       QStringLiteral("3333888333888\n66668888666888\n999999123456789")},
      {4, {}, QStringLiteral("3- 6 ký tự"), QStringLiteral("50-300 tr"), {}, QStringLiteral("668, 7779, 88688")},
  };
  emit lstFeeDetailModelChanged();
  emit changed();
}

// One map per row, in vector order, with keys named as in the property's comment, so the QML
// delegate reads each column by name.
QVariantList FeeDetailModalNotifier::lstFeeDetailModelForQml() const {
  QVariantList out;
  for (const FeeDetailModel& m : m_lstFeeDetailModel)
    out << QVariantMap{{QStringLiteral("index"), m.index},
                       {QStringLiteral("packageName"), m.packageName},
                       {QStringLiteral("packageNameDescription"), m.packageNameDescription},
                       {QStringLiteral("fee"), m.fee},
                       {QStringLiteral("feeOrigional"), m.feeOrigional},
                       {QStringLiteral("example"), m.example}};
  return out;
}

}  // namespace ekyc
