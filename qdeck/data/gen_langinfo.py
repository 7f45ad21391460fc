#!/usr/bin/env python3
"""Writes langinfo.txt, the suite's language information file.

One line per named language:  [Name CodePage] items
Items are separated by one blank. A single character is a letter, in the
language's order; a longer item is a multi-letter unit that sorts as one
letter; an item in brackets, (X), is a variant of the plain item before it
and takes the next place. Letters are upper case, as bytes of the
language's Windows code page (the file is bytes, not UTF-8), or as #ddd
where the code page has no character for the code (Greek 210, the
upper-case partner that the Greek letter lists give final sigma).

Every upper-case letter of the code page that the language's own alphabet
leaves out is added as a variant of its base letter, so no letter of the
code page sorts before the blank. Run from anywhere:
    python3 qdeck/data/gen_langinfo.py
"""
import os
import unicodedata

LATIN = "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z"

# name, Windows code page, alphabet (upper case, in order)
LANGUAGES = [
    ("Albanian", 1250, "A B C Ç D DH E Ë F G GJ H I J K L LL M N NJ O P Q R RR S SH T TH U V W X XH Y Z ZH"),
    ("Anglo-Saxon", 1252, "A Æ B C D E F G H I J K L M N O P Q R S T Þ (Ð) U V W X Y Z"),
    ("Basque", 1252, "A B C D E F G H I J K L M N Ñ O P Q R S T U V W X Y Z"),
    ("Bosnian", 1250, "A B C Č Ć D DŽ Đ E F G H I J K L LJ M N NJ O P Q R S Š T U V W X Y Z Ž"),
    ("Bulgarian", 1251, LATIN + " А Б В Г Д Е Ж З И Й К Л М Н О П Р С Т У Ф Х Ц Ч Ш Щ Ъ Ь Ю Я"),
    ("ByeloRussian", 1251, LATIN + " А Б В Г Д Е Ё Ж З І Й К Л М Н О П Р С Т У Ў Ф Х Ц Ч Ш Ы Ь Э Ю Я"),
    ("Catalan", 1252, "A (À) B C (Ç) D E (É) (È) F G H I (Í) (Ï) J K L M N O (Ó) (Ò) P Q R S T U (Ú) (Ü) V W X Y Z"),
    ("Croatian", 1250, "A B C Č Ć D DŽ Đ E F G H I J K L LJ M N NJ O P Q R S Š T U V W X Y Z Ž"),
    ("Czech", 1250, "A (Á) B C Č D (Ď) E (É) (Ě) F G H CH I (Í) J K L M N (Ň) O (Ó) P Q R Ř S Š T (Ť) U (Ú) (Ů) V W X Y (Ý) Z Ž"),
    ("Danish", 1252, "A B C D E F G H I J K L M N O P Q R S T U V W X Y (Ü) Z Æ (Ä) Ø (Ö) Å"),
    ("Dutch", 1252, LATIN),
    ("English", 1252, LATIN),
    ("Estonian", 1257, "A B C D E F G H I J K L M N O P Q R S Š Z Ž T U V W Õ Ä Ö Ü X Y"),
    ("Finnish", 1252, "A B C D E F G H I J K L M N O P Q R S T U V W X Y (Ü) Z Å Ä (Æ) Ö (Ø)"),
    ("French", 1252, "A (À) (Â) (Æ) B C (Ç) D E (É) (È) (Ê) (Ë) F G H I (Î) (Ï) J K L M N O (Ô) (Œ) P Q R S T U (Ù) (Û) (Ü) V W X Y (Ÿ) Z"),
    ("German", 1252, "A (Ä) B C D E F G H I J K L M N O (Ö) P Q R S (ß) T U (Ü) V W X Y Z"),
    ("Greek", 1253, LATIN + " Α (Ά) Β Γ Δ Ε (Έ) Ζ Η (Ή) Θ Ι (Ί) (Ϊ) Κ Λ Μ Ν Ξ Ο (Ό) Π Ρ Σ (#210) Τ Υ (Ύ) (Ϋ) Φ Χ Ψ Ω (Ώ)"),
    ("Hungarian", 1250, "A (Á) B C CS D DZ DZS E (É) F G GY H I (Í) J K L LY M N NY O (Ó) Ö (Ő) P Q R S SZ T TY U (Ú) Ü (Ű) V W X Y Z ZS"),
    ("Icelandic", 1252, "A Á B C D Ð E É F G H I Í J K L M N O Ó P Q R S T U Ú V W X Y Ý Z Þ Æ Ö"),
    ("Italian", 1252, "A (À) B C D E (È) (É) F G H I (Ì) (Í) J K L M N O (Ò) (Ó) P Q R S T U (Ù) (Ú) V W X Y Z"),
    ("Latvian", 1257, "A Ā B C Č D E Ē F G Ģ H I Ī J K Ķ L Ļ M N Ņ O P Q R S Š T U Ū V W X Y Z Ž"),
    ("Lithuanian", 1257, "A Ą B C Č D E Ę Ė F G H I Į Y J K L M N O P Q R S Š T U Ų Ū V W X Z Ž"),
    ("Macedonian", 1251, LATIN + " А Б В Г Д Ѓ Е Ж З Ѕ И Ј К Л Љ М Н Њ О П Р С Т Ќ У Ф Х Ц Ч Џ Ш"),
    ("Middle English", 1252, "A (Æ) B C D E F G H I J K L M N O P Q R S T Þ (Ð) U V W X Y Z"),
    ("Norwegian", 1252, "A B C D E F G H I J K L M N O P Q R S T U V W X Y (Ü) Z Æ (Ä) Ø (Ö) Å"),
    ("Old Norse", 1252, "A Á B C D Ð E É F G H I Í J K L M N O Ó P Q R S T U Ú V W X Y Ý Z Þ Æ Œ Ø (Ö)"),
    ("Polish", 1250, "A Ą B C Ć D E Ę F G H I J K L Ł M N Ń O Ó P Q R S Ś T U V W X Y Z Ź Ż"),
    ("Portuguese", 1252, "A (Á) (À) (Â) (Ã) B C (Ç) D E (É) (Ê) F G H I (Í) J K L M N O (Ó) (Ô) (Õ) P Q R S T U (Ú) (Ü) V W X Y Z"),
    ("Romanian", 1250, "A Ă Â B C D E F G H I Î J K L M N O P Q R S Ş T Ţ U V W X Y Z"),
    ("Russian", 1251, LATIN + " А Б В Г Д Е (Ё) Ж З И Й К Л М Н О П Р С Т У Ф Х Ц Ч Ш Щ Ъ Ы Ь Э Ю Я"),
    ("Serbian (1250)", 1250, "A B C Č Ć D DŽ Đ E F G H I J K L LJ M N NJ O P Q R S Š T U V W X Y Z Ž"),
    ("Serbian (1251)", 1251, LATIN + " А Б В Г Д Ђ Е Ж З И Ј К Л Љ М Н Њ О П Р С Т Ћ У Ф Х Ц Ч Џ Ш"),
    ("Slovak", 1250, "A (Á) Ä B C Č D (Ď) E (É) F G H CH I (Í) J K L (Ĺ) (Ľ) M N (Ň) O (Ó) Ô P Q R (Ŕ) S Š T (Ť) U (Ú) V W X Y (Ý) Z Ž"),
    ("Slovene", 1250, "A B C Č (Ć) D (Đ) E F G H I J K L M N O P Q R S Š T U V W X Y Z Ž"),
    ("Upper Sorbian", 1250, "A B C Č Ć D DŹ E Ě F G H CH I J K Ł L M N Ń O Ó P Q R Ř S Š T U V W X Y Z Ž Ź"),
    ("Lower Sorbian", 1250, "A B C Č Ć D E Ě F G H CH I J K Ł L M N Ń O Ó P Q R Ŕ S Š Ś T U V W X Y Z Ž Ź"),
    ("Spanish", 1252, "A (Á) B C D E (É) F G H I (Í) J K L M N Ñ O (Ó) P Q R S T U (Ú) (Ü) V W X Y Z"),
    ("Swedish", 1252, "A B C D E F G H I J K L M N O P Q R S T U V W X Y (Ü) Z Å Ä (Æ) Ö (Ø)"),
    ("Turkish", 1254, "A B C Ç D E F G Ğ H I İ J K L M N O Ö P Q R S Ş T U Ü V W X Y Z"),
    ("Ukrainian", 1251, LATIN + " А Б В Г Ґ Д Е Є Ж З И І Ї Й К Л М Н О П Р С Т У Ф Х Ц Ч Ш Щ Ь Ю Я"),
]

# Base letters of letters without a canonical decomposition.
BASE = {
    "Æ": "A", "Ø": "O", "Œ": "O", "Ð": "D", "Đ": "D", "Þ": "T", "Ł": "L", "ß": "S",
    "Ђ": "Д", "Љ": "Л", "Њ": "Н", "Ћ": "Т", "Џ": "Ч", "Ј": "И", "Ѕ": "З", "Є": "Е",
    "Ґ": "Г", "І": "И", "Ы": "И", "Э": "Е", "Ъ": "Ь",
    # Only where the line lacks the letter (ByeloRussian has no И or Щ).
    "И": "І", "Щ": "Ш",
}

SEPARATORS = set(" ,#+[](){}=")


def code_page_letters(cp):
    """Upper-case letters of the code page's upper half, and sharp s."""
    out = []
    for b in range(0x80, 0x100):
        try:
            ch = bytes([b]).decode(f"cp{cp}")
        except UnicodeDecodeError:
            continue
        if unicodedata.category(ch) == "Lu" or ch == "ß":
            out.append(ch)
    return out


def base_of(ch):
    if ch in BASE:
        return BASE[ch]
    d = unicodedata.normalize("NFD", ch)
    return d[0] if d[0] != ch else None


def plain(item):
    return item[1:-1] if item.startswith("(") else item


def complete(alphabet, cp):
    items = alphabet.split()
    named = {plain(i) for i in items}
    for ch in code_page_letters(cp):
        if ch in named:
            continue
        b = base_of(ch)
        # Walk to a base the line names (Ǻ -> Å -> A, Ї -> І -> И).
        seen = set()
        while b is not None and b not in named and b not in seen:
            seen.add(b)
            b = base_of(b)
        if b is not None and b not in named:
            b = None
        if b is None:
            items.append(ch)
        else:
            at = items.index(b) + 1
            while at < len(items) and items[at].startswith("("):
                at += 1
            items.insert(at, "(" + ch + ")")
        named.add(ch)
    return items


def line_for(name, cp, alphabet):
    items = complete(alphabet, cp)
    letters = sum(1 for i in items if len(plain(i)) == 1 or plain(i).startswith("#"))
    assert letters <= 88, (name, letters)
    assert len(items) <= 100, (name, len(items))
    for i in items:
        p = plain(i)
        if p.startswith("#"):  # a code the code page has no character for
            assert p[1:].isdigit() and 0 < int(p[1:]) < 256, (name, i)
            continue
        assert 1 <= len(p) <= 8 and not (set(p) & SEPARATORS), (name, i)
    for ch in LATIN.split():
        assert ch in {plain(i) for i in items}, (name, ch)
    text = f"[{name} {cp}] " + " ".join(items)
    return text.encode(f"cp{cp}")


HEADER = [
    b"; Language information of Quillaret Tools: one line per language,",
    b"; [Name CodePage] then its letters in order, upper case, as bytes of",
    b"; the code page. A longer item is a unit that sorts as one letter; an",
    b"; item in brackets is a variant of the item before it.",
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    lines = list(HEADER)
    names = [n for n, _, _ in LANGUAGES]
    assert len(names) == 40 and len(set(names)) == 40
    for line in HEADER:  # no comment may be taken for a language's line
        assert not any(n.encode() in line[:5 + len(n)] for n in names)
    for name, cp, alphabet in LANGUAGES:
        lines.append(line_for(name, cp, alphabet))
    with open(os.path.join(here, "langinfo.txt"), "wb") as f:
        f.write(b"\r\n".join(lines) + b"\r\n")


if __name__ == "__main__":
    main()
