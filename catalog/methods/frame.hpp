// What every method body shares: its locals, the builtins of its execution, the
// locals hand-over before each prompt and the abort check after each dialogue or
// exchange.
//
// The builtins followed by an abort check are members here that answer whether
// the body goes on: false means an abort request ended it (its abort methods
// have run) and the body returns at once. The others are called on Builtins().
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "catalog/methods/handling.hpp"
#include "catalog/request.hpp"

namespace dd::catalog::methods {

// The locals the bodies declare, by their names in the locals collection.
enum class Local : std::uint8_t {
  status,
  rc,
  iCode,
  choice,
  var_id,
  use_abort_method,
  disp_string1,
  disp_string2,
  slen1,
  slen2,
};
// Locals in declaration order.
using Scope = std::span<const Local>;

struct Locals {
  Ptr<IDDLocalCharArray> status;
  std::int32_t rc = 0;
  std::int32_t iCode = 0;
  std::int32_t choice = 0;
  std::array<std::int32_t, 1> var_id{};
  std::int32_t use_abort_method = 0;
  Ptr<IDDLocalCharArray> disp_string1;
  Ptr<IDDLocalCharArray> disp_string2;
  std::int32_t slen1 = 0;
  std::int32_t slen2 = 0;
};

// A prompt or option list: a literal text, or a text buffer read when the
// builtin is called.
class Prompt {
 public:
  Prompt(std::string_view literal) : literal_(literal) {}
  Prompt(const Ptr<IDDLocalCharArray>& buffer) : buffer_(&buffer) {}
  std::string Text() const;

 private:
  std::string_view literal_;
  const Ptr<IDDLocalCharArray>* buffer_ = nullptr;
};

// One run of a method body as the dispatcher starts it.
struct Execution {
  const Request& request;
  std::string_view name;  // the caller's, alive for the whole run
  Ptr<HostObject>& obj;
  bool inAbort;
};

class Frame {
 public:
  // The prologue: the character arrays created and sized, the builtins of this
  // execution (with their extension interface, held until the body returns),
  // slen1 and slen2 set.
  Frame(const Execution& run, Scope declared);

  Locals locals;

  const Request& request() const { return request_; }
  std::int32_t DeviceAccessCode() const { return request_.settings.deviceAccessCode; }
  bool InAbort() const { return inAbort_; }
  IDDBuiltins& Builtins() { return *builtins_; }
  void Apply(HandlingBlock block) { methods::Apply(*builtins_, block); }

  // Identifiers for "%0": none, or the var_id local by reference.
  static VariableIds NoIds() { return {}; }
  VariableIds VarId() { return locals.var_id; }

  // Fills a text buffer with the user's language of a multilingual text.
  void FromDictionary(const Ptr<IDDLocalCharArray>& buffer, std::string_view text);
  // Byte 0 of the status array: the response code of the last exchange.
  std::int32_t ResponseCode();

  // Prompts: the locals hand-over, the builtin, the abort check.
  [[nodiscard]] bool Acknowledge(const Prompt& prompt, VariableIds ids);
  [[nodiscard]] bool Delay(std::int32_t seconds, const Prompt& prompt, VariableIds ids);
  [[nodiscard]] bool GetDevVarValue(const Prompt& prompt, VariableIds ids, const std::string& variable);
  [[nodiscard]] bool GetLocalVarValue(const Prompt& prompt, VariableIds ids, std::int32_t& local, std::int32_t& result);
  [[nodiscard]] bool SelectFromList(const Prompt& prompt, VariableIds ids, const Prompt& options, std::int32_t& result);
  // Exchanges and the rest: the builtin, the abort check.
  [[nodiscard]] bool DisplayResponseStatus(std::int32_t command, std::int32_t responseCode);
  [[nodiscard]] bool ProcessAbort();
  [[nodiscard]] bool Send(std::int32_t command);
  [[nodiscard]] bool SendTrans(std::int32_t command, std::int32_t transaction);
  [[nodiscard]] bool SendCommandTrans(std::int32_t command, std::int32_t transaction);
  [[nodiscard]] bool GetVarId(const std::string& variable, std::int32_t& result);

  // Hand-overs hold only these locals while the guard lives.
  class Narrowed {
   public:
    Narrowed(Frame& frame, Scope scope) : frame_(frame), saved_(frame.scope_) { frame.scope_ = scope; }
    Narrowed(const Narrowed&) = delete;
    Narrowed& operator=(const Narrowed&) = delete;
    ~Narrowed() { frame_.scope_ = saved_; }

   private:
    Frame& frame_;
    Scope saved_;
  };

 private:
  void HandOver();
  // Reads Aborted; when set outside an abort, runs the abort methods in list order.
  bool GoOn();

  const Request& request_;
  Ptr<HostObject>& obj_;
  bool inAbort_;
  Scope scope_;
  Ptr<IDDBuiltins> builtins_;
  Ptr<IDDBuiltinsExtension> extension_;
};

}  // namespace dd::catalog::methods
