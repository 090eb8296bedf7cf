#pragma once
// Every field and memo of the declarations by its name ("MUS:Artist", case-blind), read from
// the declaration's record buffer.
#include "runtime/expr/binding.h"

#include <vector>

namespace tbk::data {
class DataFile;
class Key;
class RecordBuffer;
}

namespace tbk::expr {

// How a file joined to a view's rows finds its record for a row: the first by `key` whose
// leading fields equal the row's fields `from` (indexes in the view's file); none, and its
// buffer clear, when the first of them is blank or no record has them.
struct Lookup {
    const data::Key *key = nullptr;
    std::vector<int> from;
};

class DeclaredFields : public Resolver {
public:
    // Without a view: every field keeps its buffer's value for a whole pass.
    DeclaredFields() = default;
    // For a view over `file`: its fields change from row to row and are columns in SQL. The
    // fields of `joined` files (loaded for each row by the view's reader) change too; those of
    // a file with a lookup are read in SQL through it, the others have no column.
    explicit DeclaredFields(const data::DataFile *file,
                            std::vector<const data::RecordBuffer *> joined = {},
                            std::vector<Lookup> lookups = {})
        : file_(file), joined_(std::move(joined)), lookups_(std::move(lookups)) {}

    std::optional<Binding> resolve(const QString &name) const override;

private:
    const data::DataFile *file_ = nullptr;
    std::vector<const data::RecordBuffer *> joined_;
    std::vector<Lookup> lookups_;
};

} // namespace tbk::expr
