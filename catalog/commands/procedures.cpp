/*
 * Fills in a command object from its row of the compile-time command table: number, operation,
 * transactions and response codes. ComputeAttrs builds either one transaction from the row's own
 * request and reply fields or one transaction per entry of kArrayTransactions. AddTransaction
 * creates the empty lists and hands them to AddFields. Static assertions check the whole table
 * while compiling: registration order, registered names, ascending response codes, and source
 * sites that match each array transaction's unit.
 */
#include "catalog/commands/procedures.hpp"

#include <array>
#include <string>

#include "catalog/arrays/membership.hpp"
#include "catalog/commands/array_transactions.hpp"
#include "catalog/commands/command_table.hpp"
#include "catalog/commands/data_items.hpp"
#include "catalog/registration/name_index.hpp"
#include "catalog/row_order.hpp"

namespace dd::catalog::commands {
namespace {

// Every reply opens with these two.
constexpr std::array kReplyHeader = {Var("response_code"), Var("device_status")};

// ComputeAttrs reads kCommands by registration position, so its rows must stand in the same order
// as kCommandNames.
static_assert(InRegistrationOrder(kCommands, kCommandNames));

// Every name is a registered item of the kind the field needs, a dynamic member
// is a member of the collection its element holds, and every field resolved
// during the call knows its place in the source.
constexpr bool WellFormed(std::span<const Field> fields) {
  for (const auto& field : fields) {
    switch (field.form) {
      case Form::Constant: break;
      case Form::Variable:
        if (!kVariableIndex.Find(field.name)) return false;
        break;
      case Form::DynamicMember:
        // A dynamic member must carry a source position, because resolving it can report against
        // that position.
        if (field.at.file.empty() || !arrays::IsDynamicMember(field.number, field.name)) return false;
        break;
      case Form::ArrayElement:
        // Both the item array and its index variable must be registered, and the field needs a
        // position for the report SelectedElement may make.
        if (!kItemArrayIndex.Find(field.name) || !kVariableIndex.Find(field.index) || field.at.file.empty())
          return false;
        break;
    }
  }
  return true;
}

static_assert([] {
  for (const auto& command : kCommands) {
    if (!WellFormed(command.request) || !WellFormed(command.reply)) return false;
    // Codes must strictly ascend within a command, so one command cannot list two entries with the
    // same code, such as both code 2 entries.
    for (std::size_t i = 1; i < command.responseCodes.size(); ++i) {
      if (command.responseCodes[i - 1].code >= command.responseCodes[i].code) return false;
    }
  }
  for (const auto& t : kArrayTransactions) {
    // The unit is an element, with a place in the source, or a plain variable, without.
    const bool unitIsElement = !t.unitArray.empty();
    // Exactly one of unitArray and unitVariable is set; both set or both empty fails.
    if (unitIsElement == !t.unitVariable.empty()) return false;
    for (const auto& sites : {t.readReply, t.writeRequest, t.writeReply}) {
      // The unit site has a line only when the unit is an element, while the value, always an
      // element, needs a line in every one of the three site sets.
      if ((sites.unit.line != 0) != unitIsElement || sites.value.line == 0) return false;
    }
    if (unitIsElement ? !kItemArrayIndex.Find(t.unitArray) : !kVariableIndex.Find(t.unitVariable)) return false;
    if (!kVariableIndex.Find(t.index) || !kItemArrayIndex.Find(t.valueArray)) return false;
  }
  // The shared reply header is checked too, since every transaction's reply gets it.
  return WellFormed(kReplyHeader);
}());

void AddTransaction(const Request& request, IDDHartCommand& command, std::int32_t number,
                    std::span<const Field> requestFields, std::span<const Field> replyFields) {
  auto transaction = New<IDDTransaction>(request.objects);
  transaction->put_Number(number);
  // Both lists are assigned before AddFields, which fetches them through get_Request and
  // get_Reply.
  transaction->putref_Request(New<IDDDataItemList>(request.objects));
  transaction->putref_Reply(New<IDDDataItemList>(request.objects));
  AddFields(request, *transaction, &IDDTransaction::get_Request, requestFields);
  AddFields(request, *transaction, &IDDTransaction::get_Reply, replyFields);
  // The header is added after the reply fields, and each item goes in front, so reply {a, b} ends
  // as response_code, device_status, a, b.
  AddFields(request, *transaction, &IDDTransaction::get_Reply, kReplyHeader);
  Needed(command.get_Transactions(), kSource, "Transactions")->Add(transaction);
}

// Array transaction sites carry only line and column; every one of them is placed in
// kDeviceSource.
constexpr SourcePosition InDeviceSource(Site site) { return {kDeviceSource, site.line, site.column}; }

// The index variable, carried for information and selecting the elements.
constexpr Field QualifiedIndex(const ArrayTransaction& t) { return Index(Info(Var(t.index))); }

// The index variable, then the unit and the value of the element it selects.
std::array<Field, 3> IndexUnitValue(const ArrayTransaction& t, const UnitAndValueSites& sites, const Field& index) {
  const auto unit =
      t.unitArray.empty() ? Var(t.unitVariable) : ElementOf(t.unitArray, t.index, InDeviceSource(sites.unit));
  return {index, unit, ElementOf(t.valueArray, t.index, InDeviceSource(sites.value))};
}

void AddArrayTransactions(const Request& request, IDDHartCommand& command, Transactions kind) {
  // Array transactions are numbered 1, 2 and so on in table order; a single transaction gets 0
  // from ComputeAttrs.
  std::int32_t number = 0;
  for (const auto& t : kArrayTransactions) {
    ++number;
    // A read sends only the qualified index and gets index, unit and value back; every other kind
    // is treated as a write, which sends all three with the qualified index and gets them back
    // with a plain index.
    if (kind == Transactions::ReadArrayMember) {
      const std::array query = {QualifiedIndex(t)};
      AddTransaction(request, command, number, query, IndexUnitValue(t, t.readReply, Var(t.index)));
    } else {
      AddTransaction(request, command, number, IndexUnitValue(t, t.writeRequest, QualifiedIndex(t)),
                     IndexUnitValue(t, t.writeReply, Var(t.index)));
    }
  }
}

void SetResponseCodes(const Request& request, IDDHartCommand& command, std::span<const ResponseCode> codes) {
  // A fresh list replaces any list the command held, so calling this twice does not duplicate
  // entries.
  command.putref_ResponseCodes(New<IDDResponseCodeList>(request.objects));
  for (const auto& code : codes) {
    auto entry = New<IDDResponseCode>(request.objects);
    entry->put_Code(code.code);
    entry->put_Type(static_cast<std::int32_t>(code.type));
    entry->put_Description(code.description);
    // The help text is always empty.
    entry->put_Help("");
    Needed(command.get_ResponseCodes(), kSource, "ResponseCodes")->Add(entry);
  }
}

}  // namespace

void ComputeAttrs(std::size_t item, const Request& request, IDDHartCommand& command) {
  // item must be a valid position in kCommands.
  const auto& row = kCommands[item];
  command.put_Number(row.number);
  command.put_Operation(static_cast<std::int32_t>(row.operation));
  // Every kind other than Single, including ReadArrayMember, goes to AddArrayTransactions, which
  // adds all the kArrayTransactions entries.
  if (row.transactions == Transactions::Single) {
    AddTransaction(request, command, 0, row.request, row.reply);
  } else {
    AddArrayTransactions(request, command, row.transactions);
  }
  SetResponseCodes(request, command, row.responseCodes);
}

}  // namespace dd::catalog::commands
