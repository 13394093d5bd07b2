#pragma once

#include "vcl/kernel/SysUtils.h"

#include <QString>
#include <optional>
#include <type_traits>
#include <utility>

// The message of the E that `call` raises, or nothing when it returns normally; any other
// exception goes on to the test runner, which fails the test with it. Use it with a check that
// the error came, so that a call that does not fail fails the test:
//     const auto error = expectThrow<vcl::EDatabaseError>([&] { query.Open(); });
//     QVERIFY2(error, "the query opened");
//     QVERIFY2(error->contains(name), qPrintable(*error));
template <class E, class F> std::optional<QString> expectThrow(F &&call)
{
    try {
        std::forward<F>(call)();
    } catch (const E &e) {
        if constexpr (std::is_base_of_v<vcl::Exception, E>)
            return e.Message();
        else
            return QString::fromUtf8(e.what());
    }
    return std::nullopt;
}
