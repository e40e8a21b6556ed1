#include "run/written_outputs.h"

#include <limits>
#include <new>

namespace cotconv {

namespace {

// Where a search for `identity` starts in a table of `size` slots.
std::size_t first_slot(const FileIdentity& identity, std::size_t size) {
  // The inode numbers of one folder's files are close to each other: mixed,
  // they spread over the whole table.
  std::uint64_t mix = identity.index ^ identity.volume * 0x9E3779B97F4A7C15u;
  mix = (mix ^ mix >> 30) * 0xBF58476D1CE4E5B9u;
  mix = (mix ^ mix >> 27) * 0x94D049BB133111EBu;
  return static_cast<std::size_t>(mix ^ mix >> 31) & (size - 1);
}

void place(std::vector<std::uint32_t>& slots,
           const std::vector<FileIdentity>& identities, std::uint32_t output) {
  std::size_t at = first_slot(identities[output], slots.size());
  while (slots[at] != 0) at = (at + 1) & (slots.size() - 1);
  slots[at] = output + 1;
}

// Adds the output of index `output`, whose identity is known, to the table,
// which doubles first when it would be more than half full.
void add_to_table(WrittenOutputs& outputs, std::uint32_t output) {
  if ((outputs.in_table + 1) * 2 > outputs.slots.size()) {
    std::vector<std::uint32_t> larger(
        outputs.slots.empty() ? 64 : outputs.slots.size() * 2, 0);
    for (const std::uint32_t slot : outputs.slots)
      if (slot != 0) place(larger, outputs.identities, slot - 1);
    outputs.slots.swap(larger);
  }
  place(outputs.slots, outputs.identities, output);
  ++outputs.in_table;
}

std::string name_of(const WrittenOutputs& outputs, std::size_t output) {
  return std::string(outputs.names.c_str() + outputs.name_starts[output]);
}

// Asks the identities of the outputs put in place since the last search.
// False when a name could not be asked about: it is asked again next time.
bool identify_outputs(WrittenOutputs& outputs) {
  while (outputs.identities.size() < outputs.name_starts.size()) {
    const auto output = static_cast<std::uint32_t>(outputs.identities.size());
    FileIdentity identity;
    switch (existing_file_identity(name_of(outputs, output), identity)) {
      case IdentityQuery::Unknown:
        return false;
      case IdentityQuery::Known:
        outputs.identities.push_back(identity);
        add_to_table(outputs, output);
        break;
      case IdentityQuery::NoFile:  // removed since: nothing to keep
      case IdentityQuery::Directory:
      case IdentityQuery::Device:
        outputs.identities.push_back(FileIdentity{});
        break;
    }
  }
  return true;
}

}  // namespace

void remember_output(WrittenOutputs& outputs, const std::string& name) {
  if (outputs.names.size() > std::numeric_limits<std::uint32_t>::max() ||
      outputs.name_starts.size() >= std::numeric_limits<std::uint32_t>::max())
    throw std::bad_alloc();
  outputs.name_starts.push_back(
      static_cast<std::uint32_t>(outputs.names.size()));
  try {
    outputs.names.append(name.c_str(), name.size() + 1);
  } catch (const std::bad_alloc&) {
    outputs.name_starts.pop_back();
    throw;
  }
}

void forget_last_output(WrittenOutputs& outputs) {
  outputs.names.resize(outputs.name_starts.back());
  outputs.name_starts.pop_back();
}

WrittenCheck written_by_this_run(WrittenOutputs& outputs,
                                 const FileIdentity& file) {
  if (!identify_outputs(outputs)) return WrittenCheck::Unknown;
  if (outputs.slots.empty()) return WrittenCheck::NotWritten;
  const std::size_t mask = outputs.slots.size() - 1;
  for (std::size_t at = first_slot(file, outputs.slots.size());
       outputs.slots[at] != 0; at = (at + 1) & mask) {
    const std::uint32_t output = outputs.slots[at] - 1;
    if (outputs.identities[output] != file) continue;
    // A file system gives a removed file's number to a new one: an output
    // of this run that another program has replaced since may lend its
    // identity to a file of that program's. The name it was put in place
    // under says whether it is still there.
    FileIdentity now;
    if (existing_file_identity(name_of(outputs, output), now) ==
            IdentityQuery::Known &&
        now == file)
      return WrittenCheck::Written;
  }
  return WrittenCheck::NotWritten;
}

}  // namespace cotconv
