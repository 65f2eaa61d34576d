#pragma once
// A company "ACME" laid out as its settings file describes it (models and
// customs tables under dati/, master data under anagrafe/), with empty
// databases of the whole schema, and the main window started on it.
#include "app/startup.h"
#include "tests/support/temp_folder.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace vk::test {

class DittaProva {
public:
    DittaProva();
    ~DittaProva();
    DittaProva(const DittaProva&) = delete;
    DittaProva& operator=(const DittaProva&) = delete;

    const TempFolder& cartella() const { return dir_; }
    QString ini() const { return dir_.file("VorkanIm.ini"); }
    QString dogana() const { return dir_.file("dati/ACME/dogana.mdb"); }
    QString completo() const { return dir_.file("anagrafe/ACME/Completo.mdb"); }
    QString tabdog() const { return dir_.file("dati/tabdog.mdb"); }

    // Statements on "dogana.mdb" and "tabdog.mdb"; the first column of the
    // first row of a query on "dogana.mdb" (null when none).
    void sql(const QString& statement, const QVariantList& params = {}) const;
    void sqlTabelle(const QString& statement, const QVariantList& params = {}) const;
    QVariant valore(const QString& query, const QVariantList& params = {}) const;

    // A catalogue row of the import flow.
    void modello(const QString& codice, const QString& nome, double bolla = 0, double distinta = 0,
                 const QString& autorizzazione = QString(), const QString& serie = QString()) const;

    // The main window on the import flow; closed is set when it unloads.
    Startup& avvia(const QString& rigaComando = QString());
    std::unique_ptr<Startup> finestra;
    bool chiusa = false;

private:
    TempFolder dir_;
};

// The workspace's wait for a file that another program holds (its busy
// timeout, the deadline of a save's write turn) kept short while the object
// lives, so that a hold outlasts it quickly.
class AttesaBreve {
public:
    explicit AttesaBreve(int millisecondi);
    ~AttesaBreve();
};

// XDG_CONFIG_HOME in a folder of its own: no settings file in the Windows folder.
class CartellaWindowsVuota {
public:
    CartellaWindowsVuota();
    ~CartellaWindowsVuota();

private:
    TempFolder dir_;
    QByteArray old_;
};

}  // namespace vk::test
