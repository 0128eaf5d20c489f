// The host port's own rules: Variant comparison and the checks that turn a
// misbehaving host into an error instead of a crash.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>

#include "fixture.hpp"
#include "host/host_objects.hpp"

namespace ddtest {
namespace {

using dd::Variant;

TEST(Variant, ComparesNumericallyWithEmptyAsZero) {
  struct Case {
    Variant value;
    std::int32_t constant;
    bool equal;
  };
  const Case cases[] = {
      {Variant(), 0, true},
      {Variant(), 1, false},
      {Variant::Byte(2), 2, true},
      {Variant::Integer(-35), -35, true},
      {Variant::Long(16777215), 16777215, true},
      {Variant::Single(2.0f), 2, true},
      {Variant::Double(2.5), 2, false},
      {Variant::Double(std::numeric_limits<double>::quiet_NaN()), 0, false},
      {Variant::Boolean(true), -1, true},
      {Variant::Boolean(false), 0, true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.EqualsInteger(c.constant), c.equal) << c.value.ToString();
}

TEST(Variant, StringsAndObjectsCannotBeComparedWithNumbers) {
  ExpectError(dd::hresult::kTypeMismatch, [] { Variant::String("2").EqualsInteger(2); });
  ExpectError(dd::hresult::kTypeMismatch, [] { Variant::Object(nullptr).EqualsInteger(0); });
  // Reading a value as another kind is the same error, not undefined behaviour.
  ExpectError(dd::hresult::kTypeMismatch, [] { Variant::Integer(1).AsLong(); });
}

// Only a view can be borrowed: a std::string, whose characters die with it, is
// refused at compile time.
template <class S>
concept BorrowsAsConstant = requires(S s) {
  Variant::StaticString(s);
};
static_assert(BorrowsAsConstant<std::string_view>);
static_assert(!BorrowsAsConstant<std::string>);
static_assert(!BorrowsAsConstant<const std::string&>);

// A constant text crosses without a copy, but to the host it is a String like
// any other: same kind, same text, equal to the copied one.
TEST(Variant, AConstantTextIsAStringLikeAnyOther) {
  static constexpr std::string_view kConstant = "UPPER_SENSOR_LIMIT";
  const auto borrowed = Variant::StaticString(kConstant);
  const auto copied = Variant::String(std::string(kConstant));
  EXPECT_EQ(borrowed.Kind(), dd::VariantKind::String);
  EXPECT_EQ(borrowed.AsString(), kConstant);
  EXPECT_EQ(borrowed.AsString().data(), kConstant.data());
  EXPECT_EQ(borrowed, copied);
  EXPECT_NE(borrowed, Variant::String("UPPER_SENSOR_LIMIT "));
  EXPECT_EQ(borrowed.ToString(), "\"UPPER_SENSOR_LIMIT\"");
  ExpectError(dd::hresult::kTypeMismatch, [&] { borrowed.EqualsInteger(0); });
}

// A host whose object creation misbehaves.
struct BrokenHost : dd::IHostObjects {
  Ptr<dd::HostObject> answer;
  Ptr<dd::HostObject> Create(dd::HostClass) override { return answer; }
};

TEST(HostPort, ObjectsTheHostFailsToCreateAreErrors) {
  BrokenHost broken;
  dd::DDDataModel model(broken);
  auto e = ExpectError(dd::hresult::kPointer, [&] { model.GetCompilerAttrs(); });
  EXPECT_NE(e.Message().find("IKeyedCollection"), std::string::npos) << e.Message();

  // An object of the wrong class does not pass for the one asked for.
  refhost::RefHost real;
  broken.answer = real.Create(dd::HostClass::ItemRef);
  ExpectError(dd::hresult::kNoInterface, [&] { model.GetCompilerAttrs(); });
  Loaded l(false);
  ExpectError(dd::hresult::kNoInterface,
              [&] { model.InitVariables(l.host.Model(), l.host.CommandList(), l.host.RelationList()); });
}

TEST(HostPort, TheClassTableNamesEveryClassOnce) {
  for (std::size_t i = 0; i < dd::kHostClasses.size(); ++i) {
    EXPECT_EQ(static_cast<std::size_t>(dd::kHostClasses[i].cls), i);
    for (std::size_t j = i + 1; j < dd::kHostClasses.size(); ++j) {
      EXPECT_NE(dd::kHostClasses[i].interfaceName, dd::kHostClasses[j].interfaceName);
      if (!dd::kHostClasses[i].classId.empty()) {
        EXPECT_NE(dd::kHostClasses[i].classId, dd::kHostClasses[j].classId);
      }
    }
  }
}

}  // namespace
}  // namespace ddtest
