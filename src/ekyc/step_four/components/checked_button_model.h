#pragma once
// One entry of a row of choice buttons (EKycCheckedButtons): its position, the
// name shown and the tag the page stores.  QML builds the same entries as
// plain {index, name, tag} objects.
#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace ekyc {

struct EKycCheckedButtonModel {
  Q_GADGET
  QML_VALUE_TYPE(eKycCheckedButtonModel)
  Q_PROPERTY(int index MEMBER index)
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString tag MEMBER tag)
public:
  int index = 0;
  QString name;
  QString tag;

  // The map form: "index", "name", "tag".
  QVariantMap toMap() const { return {{QStringLiteral("index"), index}, {QStringLiteral("name"), name}, {QStringLiteral("tag"), tag}}; }
  bool operator==(const EKycCheckedButtonModel&) const = default;
};

}  // namespace ekyc
