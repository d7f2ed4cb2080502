"""Repair of Russian text garbled by the wrong Cyrillic code page (type stubs of the module veltrix)."""

import builtins
from typing import Iterable, Iterator, Literal, Mapping, Optional, Sequence, Tuple, Union, overload

__version__: str

Verdict = Literal["repaired", "correct", "nothing-to-repair", "hopeless"]
Schemes = Union[Mapping[str, str], Iterable[Tuple[str, str]], None]

class Error(ValueError):
    """A failure of the engine, with veltrix-cli's message for the same case."""

class Result:
    """A repair: the text, the chain applied, the way in and the verdict."""
    @property
    def text(self) -> Union[str, builtins.bytes]: ...
    @property
    def chain(self) -> list[str]: ...
    @property
    def variant(self) -> str: ...
    @property
    def way(self) -> Optional[str]: ...
    @property
    def verdict(self) -> Verdict: ...
    def __iter__(self) -> Iterator[object]: ...

class Candidate:
    """One candidate of a detection, as detect --json lists it."""
    @property
    def variant(self) -> str: ...
    @property
    def chain(self) -> list[str]: ...
    @property
    def way(self) -> Optional[str]: ...
    @property
    def score(self) -> float: ...
    @property
    def known_share(self) -> Optional[float]: ...
    @property
    def ngram(self) -> Optional[float]: ...
    @property
    def letters_guessed(self) -> int: ...
    @property
    def letters_unknown(self) -> int: ...
    @property
    def sample(self) -> str: ...

class Detection(Sequence[Candidate]):
    """The candidates of a detection, best first, and its verdict."""
    @property
    def verdict(self) -> Verdict: ...
    @property
    def mode(self) -> Literal["smart", "faithful"]: ...
    @property
    def reads_as_russian(self) -> bool: ...
    @property
    def found(self) -> int: ...
    @property
    def candidates(self) -> list[Candidate]: ...
    def __len__(self) -> int: ...
    @overload
    def __getitem__(self, index: int) -> Candidate: ...
    @overload
    def __getitem__(self, index: slice) -> list[Candidate]: ...
    def __iter__(self) -> Iterator[Candidate]: ...

def repair(
    data: Union[str, builtins.bytes, bytearray],
    *,
    precision: int = 7,
    total_show: int = 20,
    smart: Optional[bool] = None,
    faithful: Optional[bool] = None,
    bytes: bool = False,
    no_sj: bool = False,
    w_as_ve: bool = False,
    schemes: Schemes = None,
) -> Result:
    """The text repaired as `veltrix-cli recode --auto` repairs it."""

def detect(
    data: Union[str, builtins.bytes, bytearray],
    *,
    precision: int = 7,
    total_show: int = 20,
    smart: Optional[bool] = None,
    faithful: Optional[bool] = None,
    bytes: bool = False,
    no_sj: bool = False,
    w_as_ve: bool = False,
    schemes: Schemes = None,
) -> Detection:
    """The candidates of a text, best first, as `veltrix-cli detect --json` lists them."""

@overload
def recode(data: str, chain: str, *, through: Optional[str] = None, no_sj: bool = False, w_as_ve: bool = False) -> str: ...
@overload
def recode(data: Union[builtins.bytes, bytearray], chain: str, *, no_sj: bool = False, w_as_ve: bool = False) -> builtins.bytes: ...
def chain_names(chain: str) -> list[str]:
    """The filter names of a chain."""
