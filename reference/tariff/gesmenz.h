#pragma once
// GesMenz, the look-up of the coded mentions: the operator types the first
// characters of a code, the list follows every keystroke with each mention
// whose code begins with them (code and texts), and the mention chosen is
// handed back in stato::esiti.RecMenz. It reads TabellaMenzioni through a
// handle of its own on the company's "dogana.mdb" and never writes.
//
// Caller protocol: put the start code in RecMenz.MenzCodice (empty for none)
// and, to keep the focus in the search field, set RicercaDaF4; show the
// dialog (MostraGesMenz does it); afterwards a non-empty RecMenz.MenzCodice
// is the mention chosen, with its thirteen lines in their stored encoding.
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "platform/ui/form.h"

#include <QString>
#include <memory>

class GesMenz : public vk::ui::Form {
public:
    GesMenz();
    ~GesMenz() override;

    vk::ui::Frame& Frame1 = add<vk::ui::Frame>(QStringLiteral("Frame1"));
    vk::ui::Label& Lcod = add<vk::ui::Label>(QStringLiteral("Lcod"), -1, &Frame1);
    vk::ui::TextBox& CodTab = add<vk::ui::TextBox>(QStringLiteral("CodTab"), -1, &Frame1);
    vk::ui::CommandButton& cmdRtSeleziona = add<vk::ui::CommandButton>(QStringLiteral("cmdRt"), 1, &Frame1);
    vk::ui::CommandButton& cmdRtConferma = add<vk::ui::CommandButton>(QStringLiteral("cmdRt"), 0, &Frame1);
    vk::ui::CommandButton& cmdRtUscita = add<vk::ui::CommandButton>(QStringLiteral("cmdRt"), 2, &Frame1);
    vk::ui::ListBox& Lista = add<vk::ui::ListBox>(QStringLiteral("Lista"));

    // Opens TabellaMenzioni on the dialog's handle; Retry/Cancel on failure.
    void ApriTabelle();
    // Opens the list query of the search text; Retry/Cancel on failure.
    void ApriTabSql(const QString& inizio);
    // The mention of that code into RecMenz, cleared first.
    void LeggiTabelle(const QString& elemento);

protected:
    void onLoad() override;
    void onActivate() override;
    void onKeyDown(int& keyCode, int shift) override;
    void onKeyPress(int& keyAscii) override;
    void onUnload(bool& cancel) override;

private:
    void RiempiLista();
    void LeggiScelta();
    void aggiornaSeleziona();
    void conferma();
    void chiudi();

    vk::db::Database db_;
    std::unique_ptr<vk::db::Recordset> tabella_;
    std::unique_ptr<vk::db::Recordset> elenco_;
    // The width of the code column: the declared size of MenzCodice, at most 70.
    int larghezza_ = 10;
    bool ListaAttiva = false;
    bool CambioInterno = false;
};

// Shows the look-up on the start code in RecMenz.MenzCodice when the mention
// table opened (false, and no mention, when it did not).
bool MostraGesMenz();
