// Lists made from named parts at compile time, so that a group written once can
// stand in every list that holds it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace dd::catalog {

// A list of names written in place, counted by the compiler.
template <std::size_t N>
consteval std::array<std::string_view, N> Names(const std::string_view (&names)[N]) {
  return std::to_array(names);
}

// The parts one after another, repeats kept.
template <class T, std::size_t... N>
consteval std::array<T, (N + ...)> Concat(const std::array<T, N>&... parts) {
  std::array<T, (N + ...)> out{};
  auto next = out.begin();
  ((next = std::copy(parts.begin(), parts.end(), next)), ...);
  return out;
}

// The names of a table's rows, in row order.
template <class Row, std::size_t N>
consteval std::array<std::string_view, N> NamesOf(const std::array<Row, N>& rows) {
  std::array<std::string_view, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = rows[i].name;
  return out;
}

}  // namespace dd::catalog
