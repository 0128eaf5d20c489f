// Method objects, the builtins a method body talks through, the method-local
// character array and the keyed collection (locals hand-over, compiler attributes).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/fwd.hpp"
#include "host/variant.hpp"

namespace dd {

class IDDMethod : public virtual HostObject {
 public:
  virtual Ptr<IDDMethodClassFlags> get_ClassFlags() = 0;
  virtual void put_Label(std::string_view text) = 0;
  virtual void put_Help(std::string_view text) = 0;
  virtual bool get_Valid() = 0;
  virtual void putref_Ref(const Ptr<IDDItemRef>& ref) = 0;
  virtual Ptr<IDDItem> get_AsItem() = 0;
};

class IDDMethodClassFlags : public virtual HostObject {
 public:
  virtual void put_Flag(std::int32_t index, bool value) = 0;
};

// Handling codes of the status-handling builtins.
enum class StatusHandling : std::int32_t { Ignore = 0, HostHandles = 1 };

// The variable identifiers a prompt refers to with "%0": either the integer 0
// (no identifiers: an empty span) or the body's var_id array, by reference.
using VariableIds = std::span<std::int32_t>;

class IDDLocalCharArray : public virtual HostObject {
 public:
  virtual void put_Size(std::int32_t size) = 0;
  virtual std::string get_Text() = 0;
  virtual void put_Text(std::string_view text) = 0;
  virtual std::uint8_t get_Item(std::int32_t index) = 0;
};

// A general-purpose keyed collection (string key, case-insensitive look-up,
// insertion order kept). Method bodies hand their locals over in one, by
// reference, so that the host can read and write them while a builtin runs.
class IKeyedCollection : public virtual HostObject {
 public:
  virtual void Add(std::string_view key, const Variant& value) = 0;
  virtual void AddLongRef(std::string_view key, std::int32_t& local) = 0;
  virtual void AddLongArrayRef(std::string_view key, std::span<std::int32_t> local) = 0;
  virtual std::int32_t get_Count() = 0;
};

// The status-handling builtins, in declaration order: Masked(M) takes a mask
// and a handling code, Plain(M) a handling code. Every layer that forwards them
// (port, COM proxy and face, reference host) expands this one list.
#define DD_HANDLING_BUILTINS(Masked, Plain)                                                            \
  Masked(SetCommStatusHandling) Masked(SetDeviceStatusHandling) Plain(SetResponseCodeHandling)         \
      Plain(SetNoDeviceHandling) Masked(SetXmtrCommStatusHandling) Masked(SetXmtrDeviceStatusHandling) \
          Plain(SetXmtrResponseCodeHandling) Plain(SetXmtrNoDeviceHandling)

class IDDBuiltins : public virtual HostObject {
 public:
  virtual std::int32_t get_LastCommResult() = 0;
  virtual bool get_Aborted() = 0;
  virtual std::vector<Ptr<IDDItemRef>> get_AbortMethods() = 0;
#define DD_MASKED(M) virtual void M(std::int32_t mask, std::int32_t handling) = 0;
#define DD_PLAIN(M) virtual void M(std::int32_t handling) = 0;
  DD_HANDLING_BUILTINS(DD_MASKED, DD_PLAIN)
#undef DD_MASKED
#undef DD_PLAIN
  virtual std::int32_t Acknowledge(std::string_view prompt, VariableIds ids) = 0;
  virtual bool AddAbortMethod(std::string_view methodName) = 0;
  virtual bool AssignFloat(std::string_view variableName, float value) = 0;
  virtual bool AssignInt(std::string_view variableName, std::int32_t value) = 0;
  virtual void Delay(std::int32_t seconds, std::string_view prompt, VariableIds ids) = 0;
  virtual void DisplayResponseStatus(std::int32_t command, std::int32_t responseCode) = 0;
  virtual std::int32_t GetDevVarValue(std::string_view prompt, VariableIds ids, std::string_view variableName) = 0;
  virtual std::int32_t GetLocalVarValue(std::string_view prompt, VariableIds ids, std::int32_t& local) = 0;
  virtual bool AssignLong(std::string_view variableName, std::int32_t value) = 0;
  virtual void ProcessAbort() = 0;
  virtual bool RemoveAbortMethod(std::string_view methodName) = 0;
  virtual std::int32_t SelectFromList(std::string_view prompt, VariableIds ids, std::string_view options) = 0;
  virtual std::int32_t Send(std::int32_t command, const Ptr<IDDLocalCharArray>& status) = 0;
  virtual std::int32_t SendCommandTrans(std::int32_t command, std::int32_t transaction) = 0;
  virtual std::int32_t SendTrans(std::int32_t command, std::int32_t transaction,
                                 const Ptr<IDDLocalCharArray>& status) = 0;
  virtual std::int16_t GetVarId(std::string_view variableName) = 0;
  virtual std::string GetDictionaryString(std::string_view text) = 0;
  virtual void putref_Locals(const Ptr<IKeyedCollection>& locals) = 0;
};

// A second interface of the builtins object; bodies hold it and call nothing on it.
class IDDBuiltinsExtension : public virtual HostObject {};

}  // namespace dd
