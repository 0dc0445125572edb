#!/usr/bin/env python3
"""Writes the four list formats QUILLSET ships: documents with merge codes, as the typewriter
would save them (lines ended by CR LF, the text ended by 0x1A; short enough to carry no settings
trailer). Run from this directory after changing a layout; the .CFS files are committed.

  DRECFORM.CFS  DIRECTORY        name and telephone, company, address, city line; a blank line
  FONEFORM.CFS  TELEPHONE LIST   one line a card: the number first, so that the names line up
  CARDFORM.CFS  3 X 5 CARD       18 lines a card (3 inches at 6 lines an inch), with comments
  RLDXFORM.CFS  ROTARY CARDS     13 lines a card (2.25 inches), 4 inches wide
"""

FORMATS = {
    "DRECFORM.CFS": [
        "[LEFT MARGIN=5][PAGE=66][Lastname], [Firstname] [Middle]   [(AAA) EEE-NNNN]",
        "     [Company]",
        "     [Address]",
        "     [Citystzip]",
        "",
    ],
    "FONEFORM.CFS": [
        "[LEFT MARGIN=10][PAGE=66][(AAA) EEE-NNNN]   [Lastname], [Firstname] [Middle]",
    ],
    "CARDFORM.CFS": [
        "[LEFT MARGIN=3][PAGE=18]",
        "[Lastname], [Firstname] [Middle]",
        "[Title]",
        "[Company]",
        "[Address]",
        "[Citystzip]",
        "",
        "Phone: [(AAA) EEE-NNNN]      Ref: [RRRR]",
        "Updated: [F[DD-MMM-YY]",
        "",
        "[Comments]",
        "[FF]",
    ],
    "RLDXFORM.CFS": [
        "[LEFT MARGIN=2][PAGE=13]",
        "",
        "[Lastname], [Firstname] [Middle]",
        "[Company]",
        "[Address]",
        "[Citystzip]",
        "[(AAA) EEE-NNNN]",
        "[FF]",
    ],
}


def document(lines):
    # The last line (a FF code, or the blank line of the directory) ends without a line end when
    # it is a code, so that the page break comes right after the card.
    text = ""
    for i, line in enumerate(lines):
        last = i == len(lines) - 1
        text += line if (last and line == "[FF]") else line + "\r\n"
    return text.encode("ascii") + b"\x1a"


if __name__ == "__main__":
    for name, lines in FORMATS.items():
        with open(name, "wb") as f:
            f.write(document(lines))
