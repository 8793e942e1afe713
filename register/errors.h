#pragma once

#include "platform/errors.h"

namespace chequeregister {

/// The register could not be opened, read or written; the message says why, in the entry
/// window's language.
class ERegisterError : public platform::EError
{
public:
    using EError::EError;
};

/// A local register file that is not a database or whose pages are damaged.
class EDamagedRegister : public ERegisterError
{
public:
    using ERegisterError::ERegisterError;
};

/// A register written by a later version of the program: this one must not change it.
class ENewerRegister : public ERegisterError
{
public:
    using ERegisterError::ERegisterError;
};

/// The office's server could not be reached (or went away during a write).
class EServerUnreachable : public ERegisterError
{
public:
    using ERegisterError::ERegisterError;
};

} // namespace chequeregister
