"""One-line inputs whose conversion time once grew with the square of their
size: k form feeds (or pieces of text ending in one) before k directives, so
that each directive was handled with all the form feeds still in front of it.
Used by the linearity check of measure.py and by same_output.py.
"""

# (name, file extension): make() writes the shape for that kind of file.
SHAPES = [
    ("ff-pagebreak", ".txt"),
    ("ff-outline", ".txt"),
    ("text-pagebreak", ".txt"),
    ("tags-pagebreak", ".txt"),
    ("ff-pagebreak", ".pas"),
    ("paren-outline", ".pas"),
    ("ff-pagebreak", ".c"),
]

# In C a blank keeps "*/" from running into the next "/*".
PAGEBREAK = {".txt": b"<PAGEBREAK>", ".pas": b"{PAGEBREAK}", ".c": b"/*PAGEBREAK*/ "}


def make(name, extension, k):
    """The input of the shape with k form feeds and k directives."""
    if name == "ff-pagebreak":
        return b"\f" * k + PAGEBREAK[extension] * k
    if name == "ff-outline":
        return b"\f" * k + b"<OUTLINE t>" * k
    if name == "text-pagebreak":
        return b"a\f" * k + b"b<PAGEBREAK>" * k
    if name == "tags-pagebreak":
        return b"<B>\f" * k + b"<I><PAGEBREAK>" * k
    if name == "paren-outline":
        # The "(" before each outline would open a comment with the "*" after
        # the last one, were the outline marks simply removed.
        return b"\f" * k + b"({OUTLINE t}" * k + b"*)"
    raise ValueError(name)
