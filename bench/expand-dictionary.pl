#!/usr/bin/perl
# Writes every word form of a hunspell dictionary to standard output, one a line in UTF-8,
# in the dictionary's order, each form once: the words of the .dic file with every suffix
# of their flags in the .aff file applied (the Russian dictionary has suffixes only).
#   expand-dictionary.pl [DICTIONARY_WITHOUT_EXTENSION]   (default /usr/share/hunspell/ru_RU)
use strict;
use warnings;

my $dictionary = $ARGV[0] // '/usr/share/hunspell/ru_RU';
open my $aff, '<:encoding(UTF-8)', "$dictionary.aff" or die "cannot read $dictionary.aff: $!\n";
# The suffix rules of each flag: the ending stripped, the ending added, the condition on the
# word's end. A rule line is "SFX FLAG STRIP ADD CONDITION", "0" standing for nothing.
my %suffixes;
while (<$aff>) {
    die "prefix rules are not expanded\n" if /^PFX\s/;
    next unless /^SFX\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)/;
    my ($flag, $strip, $add, $condition) = ($1, $2, $3, $4);
    next if $add =~ /^[YN]$/ && $condition =~ /^\d+$/;  # the header line of a flag
    $strip = '' if $strip eq '0';
    $add = '' if $add eq '0';
    $add =~ s{/.*}{};  # flags of the form itself (further affixes) are not followed
    push @{$suffixes{$flag}}, [$strip, $add, qr/$condition$/];
}
close $aff;

open my $dic, '<:encoding(UTF-8)', "$dictionary.dic" or die "cannot read $dictionary.dic: $!\n";
binmode STDOUT, ':encoding(UTF-8)';
<$dic>;  # the count of words
my %written;
while (my $line = <$dic>) {
    chomp $line;
    my ($word, $flags) = split m{/}, $line, 2;
    next unless defined $word && length $word;
    my @forms = ($word);
    for my $flag (split //, $flags // '') {
        for my $rule (@{$suffixes{$flag} || []}) {
            my ($strip, $add, $condition) = @$rule;
            next unless $word =~ $condition;
            next if length($strip) && substr($word, -length($strip)) ne $strip;
            push @forms, substr($word, 0, length($word) - length($strip)) . $add;
        }
    }
    for my $form (@forms) { print "$form\n" unless $written{$form}++; }
}
