#pragma once

#include "vcl/vcl_export.h"

#include <QMetaObject>

namespace vcl {

// Alignments shared by the standard controls and what draws texts without a widget (reports).
class VCL_EXPORT TAlignmentEnums
{
    Q_GADGET
public:
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)
    enum TTextLayout { tlTop, tlCenter, tlBottom };
    Q_ENUM(TTextLayout)
};
using TAlignment = TAlignmentEnums::TAlignment;
using TTextLayout = TAlignmentEnums::TTextLayout;

} // namespace vcl
