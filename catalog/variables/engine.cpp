/*
 * Writes one catalog row into a host variable object: validity, label, help, handling flags, class
 * flags, type information, constant unit and post-edit method, in that order. FillVariable builds
 * a single Values from the request and hands it to every rule a row carries, so each rule reads
 * current values through the kernel. WriteType branches on TypeKind: arithmetic limits and
 * formats, enumerated entries through EnumWriter, bit entries with status and output classes, or
 * the index values of a live item array. Host objects are created through request.objects, and
 * host getters' results go through Needed with a source and a description of what was asked for.
 */
#include "catalog/variables/engine.hpp"

#include <string>

#include "catalog/live_items.hpp"
#include "host/arrays.hpp"
#include "host/model.hpp"
#include "host/variables.hpp"

namespace dd::catalog::variables {
namespace {

constexpr std::string_view kSource = "IDDDataModel.ComputeVarAttrs";
// Class flags 0 to 12; bits of a ClassSet above bit 12 are never read.
constexpr int kClassFlagCount = 13;
// Status classes 0 to 15, taken from the low 16 bits of a bit entry's status.
constexpr int kStatusClassCount = 16;

std::string Str(std::string_view text) { return std::string(text); }

// kInteger becomes a 16-bit Integer and kLong a 32-bit Long, both by casting the stored value;
// kDouble, and kNone should it reach here, become a Double.
Variant LimitValue(const Limit& limit) {
  switch (limit.kind) {
    case Limit::Kind::kInteger: return Variant::Integer(static_cast<std::int16_t>(limit.value));
    case Limit::Kind::kLong: return Variant::Long(static_cast<std::int32_t>(limit.value));
    case Limit::Kind::kDouble:
    case Limit::Kind::kNone: break;
  }
  return Variant::Double(limit.value);
}

// Both flags are cleared first, so the result depends only on `handling`: kRead sets flag 1,
// kWrite flag 0, kReadWrite both.
void WriteHandling(Handling handling, IDDVariable& variable) {
  variable.put_Handling(0, false);
  variable.put_Handling(1, false);
  if (handling == Handling::kRead || handling == Handling::kReadWrite) variable.put_Handling(1, true);
  if (handling == Handling::kWrite || handling == Handling::kReadWrite) variable.put_Handling(0, true);
}

// All 13 flags are cleared before any is set, so flags from an earlier fill do not survive. Bit i
// sets flag i: a set holding bits 2 and 9 ends with exactly flags 2 and 9.
void WriteClasses(ClassSet classes, IDDVariable& variable) {
  const auto flags = Needed(variable.get_ClassFlags(), kSource, "the variable's ClassFlags");
  for (int i = 0; i < kClassFlagCount; ++i) flags->put_Flag(i, false);
  for (int i = 0; i < kClassFlagCount; ++i) {
    if (classes & (1u << i)) flags->put_Flag(i, true);
  }
}

// The description of a code table's entry, resolved anew for every entry. The
// messages naming what is missing are composed only when something is.
std::string TableDescription(const Request& request, std::string_view table, std::int32_t value) {
  const auto what = [table](std::string_view part) {
    return [table, part] { return "the code table '" + Str(table) + "'" + Str(part); };
  };
  // A fresh reference to the table as a variable item, looked up through the kernel, then walked
  // from item to variable to type; each failing step is reported with the part it was after.
  const auto ref = NewRef(request.objects, table, ItemKind::Variable);
  const auto tableVariable = Needed(request.Kernel().GetVariable(ref), "IDDKernel.GetVariable", what(""));
  const auto item = Needed(tableVariable->get_AsItem(), kSource, what(".AsItem"));
  const auto asVariable = Needed(item->get_AsVariable(), kSource, what(".AsVariable"));
  const auto type = Needed(asVariable->get_TypeInfo(), kSource, what(".TypeInfo"));
  const auto entry = Needed(type->EnumValue(value), "IDDVariableType.EnumValue",
                            [&] { return what(" entry ")() + std::to_string(value); });
  return entry->get_Description();
}

// An entry's description: copied from the code table where the row names one
// (the host's text, held for this call only), its own otherwise.
template <class Entry>
void WriteDescription(const Request& request, Text table, std::int32_t value, Text own, Entry& entry) {
  // An entry with a table name takes the table's description for the same value; EnumWriter::Add
  // passes kAbsent as table for a row's own entries, so those keep theirs.
  if (Given(table)) {
    entry.put_Description(TableDescription(request, table, value));
  } else {
    entry.put_Description(own);
  }
}

// Turns entries into host enum values on one type; the two-argument Add is the EntrySink call an
// entries rule makes, and it gives an empty help.
class EnumWriter final : public EntrySink {
 public:
  EnumWriter(const Request& request, IDDVariableType& type) : request_(request), type_(type) {}

  void Add(std::int32_t value, std::string_view description) override { Add(value, description, ""); }

  void AddCopied(std::int32_t value, Text table) { Add(value, kAbsent, "", table); }

  void Add(std::int32_t value, Text description, Text help, Text table = kAbsent) {
    auto entry = New<IDDEnumValue>(request_.objects);
    entry->put_Value(value);
    WriteDescription(request_, table, value, description, *entry);
    entry->put_Help(help);
    type_.AddEnumValue(value, entry);
  }

 private:
  const Request& request_;
  IDDVariableType& type_;
};

// The bit number is both the entry's value and the value looked up in row.copyFrom. Help, actions
// and functional class are always cleared; a copied bit gets no status, any other a status with
// classes from bit.status and one output class per output.
void WriteBit(const Request& request, const TypeRow& row, const BitEntry& bit, IDDVariableType& type) {
  auto entry = New<IDDBitEnumValue>(request.objects);
  entry->put_Value(bit.bit);
  WriteDescription(request, row.copyFrom, bit.bit, bit.description, *entry);
  entry->put_Help("");
  entry->putref_Actions(nullptr);
  entry->putref_FunctionalClass(nullptr);
  if (Given(row.copyFrom)) {
    entry->putref_Status(nullptr);
  } else {
    auto status = New<IDDBitEnumStatus>(request.objects);
    auto outputs = New<IDDOutputClassList>(request.objects);
    status->putref_OutputClasses(outputs);
    entry->putref_Status(status);
    for (int i = 0; i < kStatusClassCount; ++i) {
      if (bit.status & (1u << i)) status->put_StatusClass(i, true);
    }
    for (const auto& output : bit.outputs) {
      auto outputClass = New<IDDOutputClass>(request.objects);
      outputClass->put_Kind(output.kind);
      outputClass->put_Flag(0, output.manual);
      outputClass->put_Flag(1, output.bad);
      outputs->Add(outputClass);
    }
  }
  type.AddBitEnumValue(bit.bit, entry);
}

// Defaults first, then the row overrides them. A minimum rule wins over row.min and a display rule
// over row.display; a kNone limit is not written, so the type keeps whatever bound it had.
void WriteArithmetic(const TypeRow& row, const Values& values, IDDVariableType& type) {
  type.put_ScalingFactor(Variant::Integer(1));
  type.put_DisplayFormat("%G");
  type.put_EditFormat("%G");
  type.put_NumericOption(0);
  const auto min = row.minRule ? row.minRule(values) : row.min;
  if (min.kind != Limit::Kind::kNone) type.put_MinValue(0, LimitValue(min));
  if (row.max.kind != Limit::Kind::kNone) type.put_MaxValue(0, LimitValue(row.max));
  if (row.displayRule) {
    type.put_DisplayFormat(row.displayRule(values));
  } else if (Given(row.display)) {
    type.put_DisplayFormat(row.display);
  }
  if (Given(row.edit)) type.put_EditFormat(row.edit);
}

// Sets the array and a new, empty value list, then reads both back from the type and adds each
// element's index. Elements count from 1: a count of 3 reads items 1, 2 and 3, a count of 0 adds
// nothing.
void WriteIndex(const Request& request, const TypeRow& row, IDDVariableType& type) {
  const auto what = [&row](std::string_view part) {
    return [&row, part] { return "the item array '" + Str(row.array) + "'" + Str(part); };
  };
  type.putref_IndexedArray(LiveArrayItem(request, row.array)->get_AsItemArray());
  type.putref_IndexValues(New<IDDValueList>(request.objects));
  const auto indexed = Needed(type.get_IndexedArray(), kSource, what(" as IndexedArray"));
  const auto elements = Needed(indexed->get_Elements(), kSource, what(".Elements"));
  const auto admissible = Needed(type.get_IndexValues(), kSource, "IndexValues");
  const auto count = elements->get_Count();
  for (std::int32_t i = 1; i <= count; ++i) {
    const auto element = Needed(elements->Item(i), kSource, [&] { return what(" element ")() + std::to_string(i); });
    admissible->Add(Variant::Integer(element->get_Index()));
  }
}

void WriteType(const TypeRow& row, const Values& values, IDDVariable& variable) {
  const auto& request = values.Req();
  // A float gets a new type object and fills that one; every other kind fills
  // the one the variable holds. Held here for the whole request.
  Ptr<IDDVariableType> held;
  if (row.kind == TypeKind::Float) {
    held = New<IDDVariableType>(request.objects);
    variable.putref_TypeInfo(held);
  } else {
    held = Needed(variable.get_TypeInfo(), kSource, "the variable's TypeInfo");
  }
  auto& type = *held;
  // The kind goes in as TypeKind's integer value, and the size for every kind but Float.
  type.put_Kind(static_cast<std::int32_t>(row.kind));
  if (row.kind != TypeKind::Float) type.put_Size(row.size);

  switch (row.kind) {
    case TypeKind::Float:
    case TypeKind::Double:
    case TypeKind::Signed:
    case TypeKind::Unsigned: WriteArithmetic(row, values, type); break;
    case TypeKind::Enumerated: {
      // Entries go in this order: values copied from row.copyFrom, then the row's own, then those
      // the rule adds for the current values.
      type.put_MaxEnumValue(row.maxValue);
      EnumWriter writer(request, type);
      for (auto value : row.copyValues) writer.AddCopied(value, row.copyFrom);
      for (const auto& entry : row.entries) writer.Add(entry.value, entry.description, entry.help);
      if (row.entriesRule) row.entriesRule(values, writer);
      break;
    }
    case TypeKind::BitEnumerated:
      type.put_MaxBitValue(row.maxValue);
      for (const auto& bit : row.bits) WriteBit(request, row, bit, type);
      break;
    case TypeKind::Index: WriteIndex(request, row, type); break;
    case TypeKind::Ascii:
    case TypeKind::PackedAscii:
    case TypeKind::Password:
    case TypeKind::Date: break;
  }
}

// An action rule wins over row.action; an empty name writes nothing, leaving the variable's
// post-edit actions as they were.
void WriteActions(const VariableRow& row, const Values& values, IDDVariable& variable) {
  const auto method = row.actionRule ? row.actionRule(values) : row.action;
  if (method.empty()) return;
  const auto& request = values.Req();
  auto actions = New<IDDRefList>(request.objects);
  actions->Add(NewRef(request.objects, method, ItemKind::Method), 1, 0);
  variable.putref_PostEditActions(actions);
}

}  // namespace

// Only the default Condition, a single kTrue term, stops after the first write; any other, even a
// single comparison such as V("x") == 1, is evaluated and written again.
void WriteValidity(const Condition& when, const Values& values, IDDVariable& variable) {
  variable.put_Valid(true);
  // The constant condition needs no second write.
  if (when.Size() == 1 && when.At(0).op == Condition::Op::kTrue) return;
  variable.put_Valid(when.Evaluate(values));
}

// A null `when` leaves validity untouched. Label, help and unit are written only when given, and
// handling only when it is not kUntouched, a handling rule winning over row.handling; class flags,
// type and actions are attempted for every row.
void FillVariable(const VariableRow& row, const Condition* when, const Request& request, IDDVariable& variable) {
  const Values values(request);
  if (when) WriteValidity(*when, values, variable);
  if (Given(row.label)) variable.put_Label(row.label);
  if (Given(row.help)) variable.put_Help(row.help);
  const auto handling = row.handlingRule ? row.handlingRule(values) : row.handling;
  if (handling != Handling::kUntouched) WriteHandling(handling, variable);
  WriteClasses(row.classes, variable);
  WriteType(row.type, values, variable);
  if (Given(row.unit)) variable.put_ConstantUnit(row.unit);
  WriteActions(row, values, variable);
}

}  // namespace dd::catalog::variables
