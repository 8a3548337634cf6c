#pragma once
#include <QObject>
#include <QStringList>

class QLocalServer;

// One running copy per user: a second start hands its files to the running copy and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Sends the files to a running copy. True when one took them (this start should then end).
    bool handOver(const QStringList& files, int timeoutMs = 2000);
    // Starts listening for later starts. False when the name could not be taken.
    bool listen();

    static QString defaultName();

Q_SIGNALS:
    void filesReceived(const QStringList& files);

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
};
