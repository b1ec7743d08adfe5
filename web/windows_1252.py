"""Windows-1252 as the page and the editors decode zoocheck's report: every byte one character, the five
undefined ones as the C1 controls of the same number. The tests use it to turn a report they read back
into the bytes that zoocheck wrote."""

_HIGH = [0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152,
         0x8D, 0x017D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
         0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178]
BYTE_OF = {(_HIGH[b - 0x80] if 0x80 <= b < 0xA0 else b): b for b in range(256)}


def report_bytes(text):
    """The bytes a report's text stands for, or None when a character stands for no byte."""
    try:
        return bytes(BYTE_OF[ord(c)] for c in text)
    except KeyError:
        return None
