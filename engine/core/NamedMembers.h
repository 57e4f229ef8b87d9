// Members registered under their own names, each named once: AERO_NAMED(T, a, b) stands for
// engine::Named{"a", &T::a}, engine::Named{"b", &T::b}. TypeBuilder::fields and TypeBuilder::ops take
// such a list, so the name a scene file or a button uses can never drift from the member it reaches.
#pragma once

namespace engine {

// A member of a class (a data member or a member function) with the name it registers under.
template <class P>
struct Named {
  const char* name;
  P member;
};
template <class P>
Named(const char*, P) -> Named<P>;

}  // namespace engine

// Each numbered step turns its first name into a Named and hands the rest to the next step. One list
// takes at most 48 names: what is left after the last step stops the build with the message below
// (split the list into two calls, which also reads better), so no name is ever dropped silently.
// clang-format off
#define AERO_NAMED(T, ...) AERO_NAMED_1(T, __VA_ARGS__)
#define AERO_NAMED_ONE(T, m) ::engine::Named{#m, &T::m}
#define AERO_NAMED_TOO_MANY \
  [] { static_assert(false, "AERO_NAMED takes at most 48 names: split the list into two calls"); }()
#define AERO_NAMED_1(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_2(T, __VA_ARGS__))
#define AERO_NAMED_2(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_3(T, __VA_ARGS__))
#define AERO_NAMED_3(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_4(T, __VA_ARGS__))
#define AERO_NAMED_4(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_5(T, __VA_ARGS__))
#define AERO_NAMED_5(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_6(T, __VA_ARGS__))
#define AERO_NAMED_6(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_7(T, __VA_ARGS__))
#define AERO_NAMED_7(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_8(T, __VA_ARGS__))
#define AERO_NAMED_8(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_9(T, __VA_ARGS__))
#define AERO_NAMED_9(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_10(T, __VA_ARGS__))
#define AERO_NAMED_10(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_11(T, __VA_ARGS__))
#define AERO_NAMED_11(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_12(T, __VA_ARGS__))
#define AERO_NAMED_12(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_13(T, __VA_ARGS__))
#define AERO_NAMED_13(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_14(T, __VA_ARGS__))
#define AERO_NAMED_14(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_15(T, __VA_ARGS__))
#define AERO_NAMED_15(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_16(T, __VA_ARGS__))
#define AERO_NAMED_16(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_17(T, __VA_ARGS__))
#define AERO_NAMED_17(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_18(T, __VA_ARGS__))
#define AERO_NAMED_18(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_19(T, __VA_ARGS__))
#define AERO_NAMED_19(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_20(T, __VA_ARGS__))
#define AERO_NAMED_20(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_21(T, __VA_ARGS__))
#define AERO_NAMED_21(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_22(T, __VA_ARGS__))
#define AERO_NAMED_22(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_23(T, __VA_ARGS__))
#define AERO_NAMED_23(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_24(T, __VA_ARGS__))
#define AERO_NAMED_24(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_25(T, __VA_ARGS__))
#define AERO_NAMED_25(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_26(T, __VA_ARGS__))
#define AERO_NAMED_26(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_27(T, __VA_ARGS__))
#define AERO_NAMED_27(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_28(T, __VA_ARGS__))
#define AERO_NAMED_28(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_29(T, __VA_ARGS__))
#define AERO_NAMED_29(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_30(T, __VA_ARGS__))
#define AERO_NAMED_30(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_31(T, __VA_ARGS__))
#define AERO_NAMED_31(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_32(T, __VA_ARGS__))
#define AERO_NAMED_32(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_33(T, __VA_ARGS__))
#define AERO_NAMED_33(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_34(T, __VA_ARGS__))
#define AERO_NAMED_34(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_35(T, __VA_ARGS__))
#define AERO_NAMED_35(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_36(T, __VA_ARGS__))
#define AERO_NAMED_36(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_37(T, __VA_ARGS__))
#define AERO_NAMED_37(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_38(T, __VA_ARGS__))
#define AERO_NAMED_38(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_39(T, __VA_ARGS__))
#define AERO_NAMED_39(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_40(T, __VA_ARGS__))
#define AERO_NAMED_40(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_41(T, __VA_ARGS__))
#define AERO_NAMED_41(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_42(T, __VA_ARGS__))
#define AERO_NAMED_42(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_43(T, __VA_ARGS__))
#define AERO_NAMED_43(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_44(T, __VA_ARGS__))
#define AERO_NAMED_44(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_45(T, __VA_ARGS__))
#define AERO_NAMED_45(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_46(T, __VA_ARGS__))
#define AERO_NAMED_46(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_47(T, __VA_ARGS__))
#define AERO_NAMED_47(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_48(T, __VA_ARGS__))
#define AERO_NAMED_48(T, m, ...) AERO_NAMED_ONE(T, m) __VA_OPT__(, AERO_NAMED_TOO_MANY)
// clang-format on
