// Filters on the column Body of shell/facade_operations.def, for expansions
// that take only some rows: DD_FACADE_IF_<FILTER>(Body, code...) is the code
// for the rows that pass and nothing for the others.
#pragma once

// The operations that fill a registered item: what a host asks of an item of
// the row's kind on connect or to show it.
#define DD_FACADE_IF_DESCRIBES(Body, ...) DD_FACADE_IF_DESCRIBES_##Body(__VA_ARGS__)
#define DD_FACADE_IF_DESCRIBES_Dispatch(...) __VA_ARGS__
#define DD_FACADE_IF_DESCRIBES_Same(...)
#define DD_FACADE_IF_DESCRIBES_Named(...)
#define DD_FACADE_IF_DESCRIBES_Nothing(...)

// The operations that look the name up among the items of the row's kind.
#define DD_FACADE_IF_LOOKS_UP(Body, ...) DD_FACADE_IF_LOOKS_UP_##Body(__VA_ARGS__)
#define DD_FACADE_IF_LOOKS_UP_Dispatch(...) __VA_ARGS__
#define DD_FACADE_IF_LOOKS_UP_Same(...) __VA_ARGS__
#define DD_FACADE_IF_LOOKS_UP_Named(...) __VA_ARGS__
#define DD_FACADE_IF_LOOKS_UP_Nothing(...)

// The operations on kinds this device has no items of: they leave Obj untouched.
#define DD_FACADE_IF_NOTHING(Body, ...) DD_FACADE_IF_NOTHING_##Body(__VA_ARGS__)
#define DD_FACADE_IF_NOTHING_Dispatch(...)
#define DD_FACADE_IF_NOTHING_Same(...)
#define DD_FACADE_IF_NOTHING_Named(...)
#define DD_FACADE_IF_NOTHING_Nothing(...) __VA_ARGS__
