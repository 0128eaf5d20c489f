/*
 * Converts each core value kind to the one VARIANT type that matches it, and back. Objects are
 * handed to the caller's callbacks, because only the caller knows how to wrap or unwrap them.
 */
#include "com/variants.hpp"

#include "com/text.hpp"

namespace dd::com {

void ToVariant(const Variant& value, VARIANT& out, ObjectToCom objects) {
  switch (value.Kind()) {
    case VariantKind::Empty: V_VT(&out) = VT_EMPTY; return;
    case VariantKind::Byte: V_VT(&out) = VT_UI1, V_UI1(&out) = value.AsByte(); return;
    case VariantKind::Integer: V_VT(&out) = VT_I2, V_I2(&out) = value.AsInteger(); return;
    case VariantKind::Long: V_VT(&out) = VT_I4, V_I4(&out) = value.AsLong(); return;
    case VariantKind::Single: V_VT(&out) = VT_R4, V_R4(&out) = value.AsSingle(); return;
    case VariantKind::Double: V_VT(&out) = VT_R8, V_R8(&out) = value.AsDouble(); return;
    case VariantKind::Boolean:
      V_VT(&out) = VT_BOOL, V_BOOL(&out) = value.AsBoolean() ? VARIANT_TRUE : VARIANT_FALSE;
      return;
    // The comma operator allocates first, so if NewBstr throws, out never claims to hold a BSTR
    // and clearing it frees nothing.
    case VariantKind::String: V_BSTR(&out) = NewBstr(value.AsString()), V_VT(&out) = VT_BSTR; return;
    // The callback's new reference becomes the VARIANT's, released when the VARIANT is cleared.
    case VariantKind::Object: V_UNKNOWN(&out) = objects(value.AsObject()), V_VT(&out) = VT_UNKNOWN; return;
  }
}

Variant FromVariant(const VARIANT& value, ObjectFromCom objects) {
  switch (V_VT(&value)) {
    case VT_EMPTY: return Variant();
    case VT_UI1: return Variant::Byte(V_UI1(&value));
    case VT_I2: return Variant::Integer(V_I2(&value));
    case VT_I4: return Variant::Long(V_I4(&value));
    case VT_R4: return Variant::Single(V_R4(&value));
    case VT_R8: return Variant::Double(V_R8(&value));
    // Any nonzero VARIANT_BOOL reads as true, not just VARIANT_TRUE.
    case VT_BOOL: return Variant::Boolean(V_BOOL(&value) != VARIANT_FALSE);
    case VT_BSTR: return Variant::String(Utf8(V_BSTR(&value)));
    case VT_UNKNOWN: return Variant::Object(objects(V_UNKNOWN(&value)));
    // IDispatch derives from IUnknown, so the same callback serves both types.
    case VT_DISPATCH: return Variant::Object(objects(V_DISPATCH(&value)));
    default:
      // For example VT_DATE gives "a Variant of type 7 has no counterpart"; by-reference and array
      // types land here too.
      throw Error(hresult::kTypeMismatch, "Variant",
                  "a Variant of type " + std::to_string(V_VT(&value)) + " has no counterpart");
  }
}

}  // namespace dd::com
