#pragma once
// A province tree of the lead service (provinces, their districts and wards,
// and for branch lists their branches), immutable and shared: the step-four
// state object hands it to the pickers by value, which copies a pointer.  A
// reload makes a new tree; pickers that still show the old one keep it alive.
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

#include "api/models/response/step_four_response_models.h"

namespace ekyc {

class ProvinceTree {
  Q_GADGET
  QML_VALUE_TYPE(provinceTree)
  Q_PROPERTY(int count READ count)
public:
  using Provinces = std::vector<api::ProvinceInfos>;

  ProvinceTree() = default;
  explicit ProvinceTree(Provinces provinces)
      : provinces_(std::make_shared<const Provinces>(std::move(provinces))) {}

  // Whether the tree was set at all (an answer may also hold no provinces).
  bool isSet() const { return provinces_ != nullptr; }
  int count() const { return provinces_ ? int(provinces_->size()) : 0; }
  const Provinces& provinces() const {
    static const Provinces none;
    return provinces_ ? *provinces_ : none;
  }

  bool operator==(const ProvinceTree& o) const { return provinces_ == o.provinces_; }

private:
  std::shared_ptr<const Provinces> provinces_;
};

}  // namespace ekyc

Q_DECLARE_METATYPE(ekyc::ProvinceTree)
