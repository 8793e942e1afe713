#pragma once

#include "register/record.h"
#include "register/register.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace chequeregister {

/// Where the register lives, as the settings file says at the moment of asking.
struct RegisterPlace
{
    QString localFile;     // this computer's register file
    QString officeSetting; // the [登记簿] 数据库 value; empty: the register is the local file
};

/// Keeps the register of printed cheques while the program prints. A record is written
/// pending before its job reaches the spooler and then given the print's outcome. Nothing
/// here stops a print: what cannot be recorded is told to the user (notices) instead. With an
/// office's server, a record the server cannot take waits in the local file and is sent, once,
/// when the server answers again.
class Recorder
{
public:
    using PlaceSource = std::function<RegisterPlace()>;
    explicit Recorder(PlaceSource place);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    /// Records a cheque about to be printed, pending, with the pictures of its pages; gives
    /// it a new uid, which it returns.
    QString begin(ChequeRecord record, const QList<QByteArray>& pages);
    /// The outcome of the print begun with that uid.
    void finish(const QString& uid, PrintStatus status, const QString& failure = QString());

    /// What the user must be told, each once; taking them empties the list.
    QStringList takeNotices();

    /// The register the window shows: the office's server (after sending what waits) or the
    /// local file. ERegisterError when it cannot be opened.
    std::shared_ptr<Register> open();

    /// Sends the records waiting in the local file to the office's server; how many went.
    int sendWaiting();

private:
    enum class Kept
    {
        Nowhere, // not recorded; the user has been told
        Local,   // in the local register
        Server,  // on the office's server
        Waiting, // in the local file, for the server
    };

    void withLocal(const RegisterPlace& place, const std::function<void(Register&)>& action);
    std::shared_ptr<Register> server(const RegisterPlace& place);
    int sendWaiting(const RegisterPlace& place, Register& server);
    void keepWaiting(const RegisterPlace& place, const ERegisterError& why);
    void notice(const QString& text);

    PlaceSource m_place;
    std::shared_ptr<Register> m_local;
    QString m_localPath;
    std::shared_ptr<Register> m_server;
    QString m_serverSetting;
    bool m_outageTold = false;
    QStringList m_notices;

    WaitingRecord m_current;
    Kept m_kept = Kept::Nowhere;
};

} // namespace chequeregister
