#pragma once
// Menzioni, "MENZIONI CODIFICATE": the company's coded mentions
// (TabellaMenzioni), each a code with eight lines for box 31 and five for
// box 44. A maintenance form of the usual kind, with its own ways: any line
// may be compressed (F12: more characters in a smaller font, stored with a
// leading "~"), Enter always moves down, Up and Down stop only on lines 4 to
// 12, every character is upper case, and the code list shows each mention's
// texts. It leaves the mention last saved in stato::esiti.RecMenz (its code
// emptied by USCITA).
#include "reference/maintenance/manutenzione_tabella.h"

#include <array>

class Menzioni : public ManutenzioneTabella {
public:
    Menzioni();

    vk::ui::Label& Lbl31 = add<vk::ui::Label>(QStringLiteral("Lbl"), 31);
    vk::ui::Label& Lbl44 = add<vk::ui::Label>(QStringLiteral("Lbl"), 44);
    std::array<vk::ui::Label*, 13> Lcpx{};
    // The borders of boxes 31 and 44 behind their lines, and three grey
    // boxes that complete the drawing of the form; nothing reads or writes them.
    vk::ui::TextBox& Txt_31f = add<vk::ui::TextBox>(QStringLiteral("Txt_31f"));
    vk::ui::TextBox& Txt_44f = add<vk::ui::TextBox>(QStringLiteral("Txt_44f"));
    vk::ui::TextBox& Text1 = add<vk::ui::TextBox>(QStringLiteral("Text1"));
    vk::ui::TextBox& Text2 = add<vk::ui::TextBox>(QStringLiteral("Text2"));
    vk::ui::TextBox& Text3 = add<vk::ui::TextBox>(QStringLiteral("Text3"));

    vk::ui::TextBox& txt(int riga) const { return Btxt(riga); }
    // The line (1 to 13) is in its compressed state.
    bool compressa(int riga) const;

    // The thirteen lines of the table's current row into RecMenz.
    void Memo_recMenz(const vk::db::Recordset& rs);
    // RecMenz into the row being added or edited: its code from the code
    // field, then the thirteen lines as they stand in the record.
    void Salva_recmenz(vk::db::Recordset& rs);

protected:
    void onKeyDown(int& keyCode, int shift) override;
    void onKeyPress(int& keyAscii) override;
    void onUnload(bool& cancel) override;
    void pulisciAltri() override;
    void mostraAltri(vk::db::Recordset& rs) override;
    void scriviAltri(vk::db::Recordset& rs) override;
    void campoEntrato(int campo) override;
    QString descrizioneLista(const vk::db::Recordset& rs) override;

private:
    void comprimi(int riga, bool compressa);
};

// Shows the mentions' maintenance modally.
void MostraMenzioni();
