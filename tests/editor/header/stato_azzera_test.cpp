// The reset of the shared state reaches what the screens and helpers keep
// for the whole run beside the records: the squaring's freight totals, the
// hooks the editors, printing and tests install, the folder-browse service,
// the forms kept loaded between showings and the files open by number.
#include "common/file_helpers.h"
#include "forms/dialogs/avvisi_comuni.h"
#include "common/folder_browser.h"
#include "data/colonne_record.h"
#include "data/stato_dati.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/form.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

// The fixed path comes back without any window, so the result of a browse tells whether this
// service is installed.
class Sfoglia : public FolderBrowser {
public:
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return QStringLiteral("/tmp"); }
};

// A form that says when it is destroyed.
class Tenuta : public vk::ui::Form {
public:
    // The counter is kept by reference, so it has to outlive the form.
    explicit Tenuta(int& distrutte) : Form(QStringLiteral("Tenuta")), distrutte_(distrutte) {}
    ~Tenuta() override { ++distrutte_; }

private:
    int& distrutte_;
};

// Each holder first gets a value unlike its start-up one; a holder left untouched would pass the
// checks below even if the reset skipped it.
TEST(StatoAzzera, EveryRunWideHolderAndHookGoesBackToItsStartUpValue) {
    vk::test::TempFolder cartella;
    Sfoglia sfoglia;
    int distrutte = 0;
    // The body does nothing, yet a hook holding it tests as true, which is all the checks after
    // the reset look at.
    const auto nulla = [](const QString&) {};
    stato::modello.NoliArticoli.TotaleNoli = 150;
    stato::modello.NoliArticoli.ArticoliSenzaCambio = {3};
    stato::schermi.ScriviOrigineTestata = nulla;
    stato::schermi.ScriviNoloTestata = nulla;
    stato::schermi.MostraManutenzioneTariffa = [] {};
    stato::schermi.MostraRicercaTariffa = [] {};
    stato::stampa.StampaModelloBaseRun = [] {};
    stato::stampa.StampaComplementariRun = [] {};
    stato::servizi.FontStampante = [](const QString&) { return QStringList{QStringLiteral("Courier")}; };
    stato::servizi.StampaTestoSemplice = [](const QString&, const vk::ui::PrinterChoice&) { return true; };
    stato::servizi.DopoRigheArticoli = [] {};
    stato::servizi.DopoAvanzamentoContatore = [] {};
    stato::servizi.PrimaDelBloccoModello = [] {};
    colonne::ColonnaSconosciuta = [](const QString&, const QString&) {};
    // The service is a local of this test and is registered by address, so the shared pointer must
    // be cleared before the test ends. The browse that follows proves that it answers before the
    // reset.
    setFolderBrowser(&sfoglia);
    ASSERT_EQ(SfogliaCartella(nullptr, QString(), QString()), QStringLiteral("/tmp"));
    stato::finestre.Piede = std::make_shared<Tenuta>(distrutte);
    stato::finestre.Articoli = std::make_shared<Tenuta>(distrutte);
    // The loop takes references, so the forms are stored in the shared slots themselves and not in
    // copies.
    for (auto& f : stato::finestre.SelezioneCampi) f = std::make_shared<Tenuta>(distrutte);
    // The file is opened under number 7, and the lookup after it confirms that the number is taken
    // before the reset.
    ASSERT_EQ(ApriArchivio(cartella.file(QStringLiteral("uno.txt")), 7, 1, 0, 0), 7);
    ASSERT_NE(ArchivioAperto(7), nullptr);

    stato::azzera();

    EXPECT_EQ(stato::modello.NoliArticoli.TotaleNoli, 0);
    EXPECT_TRUE(stato::modello.NoliArticoli.ArticoliSenzaCambio.empty());
    // The chain is false only when every hook in it is empty, so a single one left installed fails
    // the check.
    EXPECT_FALSE(stato::schermi.ScriviOrigineTestata || stato::schermi.ScriviNoloTestata ||
                 stato::schermi.MostraManutenzioneTariffa || stato::schermi.MostraRicercaTariffa);
    EXPECT_FALSE(stato::stampa.StampaModelloBaseRun || stato::stampa.StampaComplementariRun);
    EXPECT_FALSE(stato::servizi.FontStampante || stato::servizi.StampaTestoSemplice || stato::servizi.DopoRigheArticoli ||
                 stato::servizi.DopoAvanzamentoContatore || stato::servizi.PrimaDelBloccoModello ||
                 colonne::ColonnaSconosciuta);
    EXPECT_EQ(folderBrowser(), nullptr);
    EXPECT_EQ(SfogliaCartella(nullptr, QString(), QString()), QString()) << "no service: the browse counts as cancelled";
    // One form in Piede, one in Articoli and three in SelezioneCampi make 5. The shared slots are
    // the only owners, so emptying them destroys the forms at once; a copy kept elsewhere would
    // lower the count.
    EXPECT_EQ(distrutte, 5) << "the forms kept loaded are let go";
    EXPECT_FALSE(stato::finestre.Piede || stato::finestre.Articoli);
    EXPECT_EQ(ArchivioAperto(7), nullptr) << "the files open by number are closed";
    // Getting 1 means that no open file holds that number either, not just that 7 was released.
    EXPECT_EQ(ArchivioLibero(), 1);
}

}  // namespace
