#pragma once
// The PDF helper's confinement, entered once at start-up before it reads a byte: no new privileges
// (no set-uid program can give it more than it has), and a system-call filter allowing what reading a
// PDF from its input and writing the reply needs (its pipes, memory, threads, and reading the fonts and
// configuration that poppler and fontconfig look up). Everything else is refused with EACCES: above
// all every socket (the keyring on the session bus, the network) and every opening of a file for
// writing (the user's data).

namespace vorn::pdfreader {

[[nodiscard]] bool enter_sandbox();

}  // namespace vorn::pdfreader
