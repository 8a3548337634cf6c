// Test names the name check must refuse, a suite for each fault, and one suite it must accept. Built for that check
// only: ctest runs none of these tests.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// A case type without a printer: gtest shows the bytes of the object.
struct Size {
    int width;
    int height;
};
class RawBytes : public ::testing::TestWithParam<Size> {};
TEST_P(RawBytes, Runs) { EXPECT_GT(GetParam().width, 0); }
INSTANTIATE_TEST_SUITE_P(Planted, RawBytes, ::testing::Values(Size{1, 2}),
                         [](const ::testing::TestParamInfo<Size>&) { return std::string("Size1x2"); });

// No name generator: the cases are named by their index.
class BareIndex : public ::testing::TestWithParam<int> {};
TEST_P(BareIndex, Runs) { EXPECT_GT(GetParam(), 0); }
INSTANTIATE_TEST_SUITE_P(Planted, BareIndex, ::testing::Values(1, 2));

// A pointer case: gtest prints the address, which changes from run to run.
const int kValue = 1;
class Address : public ::testing::TestWithParam<const int*> {};
TEST_P(Address, Runs) { EXPECT_EQ(*GetParam(), 1); }
INSTANTIATE_TEST_SUITE_P(Planted, Address, ::testing::Values(&kValue),
                         [](const ::testing::TestParamInfo<const int*>&) { return std::string("Value"); });

// A typed suite without a name generator class: its instances are named by their index.
template <class T>
class TypedIndex : public ::testing::Test {};
using Types = ::testing::Types<int>;
TYPED_TEST_SUITE(TypedIndex, Types);
TYPED_TEST(TypedIndex, Runs) { EXPECT_EQ(TypeParam(), 0); }

// Named cases that print readably: accepted.
struct Tone {
    const char* name;
    int hertz;
};
void PrintTo(const Tone& t, std::ostream* os) { *os << t.name << ": " << t.hertz << " Hz"; }
class Named : public ::testing::TestWithParam<Tone> {};
TEST_P(Named, Runs) { EXPECT_GT(GetParam().hertz, 0); }
INSTANTIATE_TEST_SUITE_P(Planted, Named, ::testing::Values(Tone{"Low", 110}, Tone{"High", 880}),
                         [](const ::testing::TestParamInfo<Tone>& info) { return std::string(info.param.name); });

// Cases named by a number of their own, a sample rate: accepted, though the names are made of digits.
class SampleRate : public ::testing::TestWithParam<int> {};
TEST_P(SampleRate, Runs) { EXPECT_GT(GetParam(), 0); }
INSTANTIATE_TEST_SUITE_P(Planted, SampleRate, ::testing::Values(44100, 48000),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

} // namespace
