#pragma once
// Readable parameters for value-parameterised tests. Each row struct of our test tables names
// itself in a `name` member; with
//     using tv::testsupport::PrintTo;
// in the namespace that declares the rows, GoogleTest prints that name for GetParam() (in the
// test names CTest lists and in a failure's "where GetParam() = ...") instead of the struct's bytes.
#include <ostream>

namespace tv::testsupport {

template <class Row>
concept NamedRow = requires(const Row& row, std::ostream& os) { os << row.name; };

template <NamedRow Row>
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

}  // namespace tv::testsupport
