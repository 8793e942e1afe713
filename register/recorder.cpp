/*
 * Records each print in the register, and never lets a register error stop the print. begin reads
 * the register's place from the place source and writes the record as pending, either to the local
 * file or to the office's server after first sending what waits there. m_kept notes where the
 * record went, so finish can give the outcome to that same place. When the server fails, the
 * record waits in the local file and one notice tells the user; open and sendWaiting empty that
 * queue later. The local register and the server connection are cached and reopened whenever the
 * settings name a different file or server.
 */
#include "register/recorder.h"

#include "register/connection.h"
#include "register/localfile.h"

#include <QFileInfo>
#include <QUuid>

namespace chequeregister {

namespace {

QString notRecorded(const QString& why)
{
    return QStringLiteral("这张支票未能记入登记簿，打印照常进行。\n%1").arg(why);
}

} // namespace

Recorder::Recorder(PlaceSource place) : m_place(std::move(place))
{}

Recorder::~Recorder() = default;

// A text already in the list is skipped, so a failure repeated before takeNotices is shown once.
void Recorder::notice(const QString& text)
{
    if (!m_notices.contains(text))
        m_notices << text;
}

QStringList Recorder::takeNotices()
{
    return std::exchange(m_notices, {});
}

void Recorder::withLocal(const RegisterPlace& place, const std::function<void(Register&)>& action)
{
    // A changed path drops the cached register, so the next open uses the new file.
    if (m_localPath != place.localFile) {
        m_local.reset();
        m_localPath = place.localFile;
    }
    // A damaged file is moved aside once and the action tried again on a new register.
    for (int attempt = 0;; ++attempt) {
        try {
            if (!m_local)
                m_local = openRegisterFile(m_localPath);
            action(*m_local);
            return;
        } catch (const EDamagedRegister& e) {
            m_local.reset();
            if (attempt > 0)
                throw;
            const QString movedTo = moveAside(m_localPath);
            notice(
                QStringLiteral("%1。\n原文件没有改动，已改名保存为：\n%2\n新的登记簿已在原处建立。")
                    .arg(e.message(), movedTo));
        }
    }
}

std::shared_ptr<Register> Recorder::server(const RegisterPlace& place)
{
    // The connection is reused while the setting stays the same. It is reset before reopening, so
    // a failed open leaves m_server empty and the next call tries again.
    if (m_server && m_serverSetting == place.officeSetting)
        return m_server;
    m_server.reset();
    m_server = Register::openServer(connectionOptions(place.officeSetting));
    m_serverSetting = place.officeSetting;
    return m_server;
}

int Recorder::sendWaiting(const RegisterPlace& place, Register& server)
{
    // Nothing can wait in a file that was never made.
    if (!m_local && !QFileInfo::exists(place.localFile))
        return 0;
    QList<WaitingRecord> waiting;
    withLocal(place, [&](Register& local) { waiting = local.waitingRecords(); });
    int sent = 0;
    // If a merge throws, the loop stops there and the remaining records stay waiting for the next
    // attempt.
    for (const WaitingRecord& w : waiting) {
        // The server first: a record sent and not yet dropped here goes again, and the server
        // takes it as the same record.
        server.merge(w.record, w.pages);
        withLocal(place, [&](Register& local) { local.dropWaiting(w.record.uid); });
        ++sent;
    }
    return sent;
}

// The public form does nothing without an office setting. Any register error, local ones included,
// drops the connection and reports nothing sent.
int Recorder::sendWaiting()
{
    const RegisterPlace place = m_place();
    if (place.officeSetting.trimmed().isEmpty())
        return 0;
    try {
        std::shared_ptr<Register> s = server(place);
        return sendWaiting(place, *s);
    } catch (const ERegisterError&) {
        m_server.reset();
        return 0;
    }
}

void Recorder::keepWaiting(const RegisterPlace& place, const ERegisterError& why)
{
    // The connection is dropped so the next begin or sendWaiting reconnects. The user is told of
    // the outage once, until a later begin gets a record onto the server again.
    m_server.reset();
    withLocal(place,
              [&](Register& local) { local.keepWaiting(m_current.record, m_current.pages); });
    m_kept = Kept::Waiting;
    if (!m_outageTold) {
        m_outageTold = true;
        notice(QStringLiteral("这张支票未能记入办公室的登记簿，打印照常进行。\n%1\n"
                              "记录已暂存在本机的登记簿文件中，服务器恢复后自动补记。")
                   .arg(why.message()));
    }
}

QString Recorder::begin(ChequeRecord record, const QList<QByteArray>& pages)
{
    // Whatever id, uid and status the caller passed in are replaced. m_current keeps the record
    // and its pages for finish and keepWaiting.
    record.id = 0;
    record.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    record.status = PrintStatus::Pending;
    m_current = {record, pages};
    m_kept = Kept::Nowhere;
    const RegisterPlace place = m_place();
    try {
        // A blank or whitespace-only setting means the register is the local file alone.
        if (place.officeSetting.trimmed().isEmpty()) {
            withLocal(place, [&](Register& local) { local.add(record, pages); });
            m_kept = Kept::Local;
            return record.uid;
        }
        try {
            std::shared_ptr<Register> s = server(place);
            // The "connection restored" notice appears only if an outage was reported earlier.
            if (const int sent = sendWaiting(place, *s); sent > 0 && m_outageTold)
                notice(
                    QStringLiteral("办公室的登记簿已恢复连接，暂存在本机的 %1 张支票记录已补记。")
                        .arg(sent));
            s->add(record, pages);
            m_kept = Kept::Server;
            m_outageTold = false;
        } catch (const EDamagedRegister&) {
            throw; // the local file, while sending what waited: not the server's fault
        } catch (const ERegisterError& e) {
            keepWaiting(place, e);
        }
    } catch (const ERegisterError& e) {
        m_kept = Kept::Nowhere;
        notice(notRecorded(e.message()));
    }
    // The uid is returned even when nothing was recorded; finish then stops because m_kept is
    // Nowhere.
    return record.uid;
}

void Recorder::finish(const QString& uid, PrintStatus status, const QString& failure)
{
    // Only the most recently begun print is finished; an older or empty uid is ignored.
    if (uid.isEmpty() || uid != m_current.record.uid)
        return;
    m_current.record.status = status;
    m_current.record.failure = failure;
    const RegisterPlace place = m_place();
    try {
        switch (m_kept) {
        case Kept::Nowhere:
            return;
        case Kept::Local:
            withLocal(place, [&](Register& local) { local.setStatus(uid, status, failure); });
            return;
        case Kept::Waiting:
            // The waiting copy is stored again, now with the outcome.
            withLocal(place, [&](Register& local) {
                local.keepWaiting(m_current.record, m_current.pages);
            });
            return;
        // If the server is lost during the print, the record moves to the waiting queue with its
        // outcome. A pending copy already on the server gets that outcome when the record is sent,
        // because merge replaces a status that is still pending.
        case Kept::Server:
            try {
                if (!m_server)
                    throw EServerUnreachable(QStringLiteral("与办公室的登记簿数据库的连接已断开"));
                m_server->setStatus(uid, status, failure);
            } catch (const ERegisterError& e) {
                keepWaiting(place, e);
            }
            return;
        }
    } catch (const ERegisterError& e) {
        notice(QStringLiteral("这张支票的打印结果未能记入登记簿，记录仍为“状态未知”。\n%1")
                   .arg(e.message()));
    }
}

std::shared_ptr<Register> Recorder::open()
{
    const RegisterPlace place = m_place();
    // With no office, the empty action only opens the local file (or moves a damaged one aside) so
    // the cached register can be returned.
    if (place.officeSetting.trimmed().isEmpty()) {
        withLocal(place, [](Register&) {});
        return m_local;
    }
    try {
        std::shared_ptr<Register> s = server(place);
        sendWaiting(place, *s);
        return s;
    } catch (const ERegisterError&) {
        m_server.reset();
        throw;
    }
}

} // namespace chequeregister
