#pragma once
// Characters of a description line of box 31 or 44 in the normal and in the
// compressed form, by field of the article form (5 to 17). The article form
// and the coded mentions, whose lines go into those boxes, both cut at them.
int LimiteRigaNormale(int campo);
int LimiteRigaCompressa(int campo);
